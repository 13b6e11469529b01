// The Vornitch page: loads the presentation (vornitch.js and its .wasm) and
// the data, shows its display memory on the canvas at every refresh of the
// browser, its text on the text screen, plays its sound through Web Audio,
// and offers the sound settings, fullscreen and dropped data files.
//
// index.html?capture&seed=N[&key-at=K]... instead runs the capture program
// (vornitch-capture.js) on its virtual clock and puts its log into
// <pre id="capture-log">, then sets the title to "capture done".
'use strict';

// The facts shared with the programs come from vornitch-facts.js, which the build makes.
const kDataFiles = vornitchFacts.dataFiles;
const kModeGraphics = vornitchFacts.videoModeGraphics;
const kFrameWidth = vornitchFacts.frameWidth;
const kFrameHeight = vornitchFacts.frameHeight;
// A screenshot's size: the window's 4:3 shape at four times the frame's width.
const kShotWidth = 4 * kFrameWidth;
const kShotHeight = (kShotWidth * vornitchFacts.screenShape.down) / vornitchFacts.screenShape.across;
const kSettingsKey = 'vornitch.sound';
const timings = { start: performance.now() };
window.vornitchTimings = timings;

// A browser without WebAssembly's SIMD (or ?plain) gets the programs built
// without it: the same bits, a little slower.
const kSimdProbe = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10,
    10, 1, 8, 0, 65, 0, 253, 15, 253, 98, 11]);
const plainPrograms = new URLSearchParams(location.search).has('plain') || !WebAssembly.validate(kSimdProbe);

function programFile(name) {
    return plainPrograms ? name.replace(/\.wasm$/, '-plain.wasm') : name;
}

function $(id) {
    return document.getElementById(id);
}

function loadScript(src) {
    return new Promise((resolve, reject) => {
        const script = document.createElement('script');
        script.src = src;
        script.onload = resolve;
        script.onerror = () => reject(new Error(`${src} did not load`));
        document.head.appendChild(script);
    });
}

// The default data next to the page; a file the server does not have is
// left out, and the program says so as it would on the desktop.
async function fetchDefaultData() {
    const files = {};
    await Promise.all(kDataFiles.map(async (name) => {
        const response = await fetch(`data/${name}`);
        if (response.ok) files[name] = new Uint8Array(await response.arrayBuffer());
    }));
    return files;
}

// The folder of the program's file system the data files are put into
// before it runs; the program is told it with --data.
const kDataFolder = '/data';

function dataPreRun(files) {
    return (module) => {
        module.FS.mkdir(kDataFolder);
        for (const [name, bytes] of Object.entries(files)) module.FS.writeFile(`${kDataFolder}/${name}`, bytes);
    };
}

// Compiled while it downloads; a server that does not call it
// application/wasm gets it compiled once it is all there.
async function compileProgram(url) {
    if (WebAssembly.compileStreaming) {
        try {
            return await WebAssembly.compileStreaming(fetch(url));
        } catch (error) {
            // Compiled from the bytes below.
        }
    }
    const response = await fetch(url);
    if (!response.ok) throw new Error(`${url} did not load`);
    return WebAssembly.compile(await response.arrayBuffer());
}

// One line of the program's output: drops the "\r" of its "\r\n" ends.
function lineOf(text) {
    return text.replace(/\r$/, '');
}

// ---------------------------------------------------------------- capture

async function runCapture(params) {
    document.body.classList.add('capture');
    $('stage').hidden = true;
    const log = document.createElement('pre');
    log.id = 'capture-log';
    document.body.appendChild(log);
    // The soundtrack's CRC-32 and length in bytes, tab-separated.
    const sound = document.createElement('pre');
    sound.id = 'capture-sound';
    document.body.appendChild(sound);
    const args = ['--data', kDataFolder, '--run', location.search];
    const output = [];
    try {
        const [files] = await Promise.all([fetchDefaultData(), loadScript('vornitch-capture.js')]);
        timings.ready = performance.now();
        await createVornitchCapture({
            arguments: args,
            locateFile: (file, prefix) => prefix + programFile(file),
            preRun: [dataPreRun(files)],
            print: (text) => output.push(lineOf(text)),
            printErr: (text) => output.push(lineOf(text)),
            vornitchHost: {
                captureDone(text, soundCrc, soundBytes) {
                    timings.captureDone = performance.now();
                    log.textContent = text;
                    sound.textContent = `${soundCrc.toString(16).toUpperCase().padStart(8, '0')}\t${soundBytes}`;
                    document.title = 'capture done';
                },
            },
        });
        if (document.title !== 'capture done') throw new Error(output.join('\n') || 'the capture did not end');
    } catch (error) {
        log.textContent = String(error.message || error);
        document.title = 'capture failed';
    }
    const console = document.createElement('pre');
    console.id = 'capture-output';
    console.textContent = output.join('\n');
    document.body.appendChild(console);
}

// ---------------------------------------------------------------- display

// 5:6:5 to the canvas's RGBA, each channel widened by repeating its top bits.
function makeColourTable() {
    const table = new Uint32Array(65536);
    const littleEndian = new Uint8Array(new Uint32Array([1]).buffer)[0] === 1;
    for (let p = 0; p < 65536; ++p) {
        const r5 = p >> 11;
        const g6 = (p >> 5) & 63;
        const b5 = p & 31;
        const r = (r5 << 3) | (r5 >> 2);
        const g = (g6 << 2) | (g6 >> 4);
        const b = (b5 << 3) | (b5 >> 2);
        table[p] = littleEndian ? (0xff000000 | (b << 16) | (g << 8) | r) >>> 0
                                : ((r << 24) | (g << 16) | (b << 8) | 0xff) >>> 0;
    }
    return table;
}

// The frame goes to a canvas of its own size, and from there, scaled, to the one
// on view: first by whole multiples across and down to at least the size
// shown (each emulated pixel the same whole number of device pixels, so all
// are alike), then smoothly down to that size by the browser. Sharp pixels
// at any window size, the 1.2 pixel aspect of the 4:3 screen included.
class Screen {
    constructor() {
        this.canvas = $('screen');
        this.context = this.canvas.getContext('2d', { alpha: false });
        this.image = this.context.createImageData(kFrameWidth, kFrameHeight);
        this.rgba = new Uint32Array(this.image.data.buffer);
        this.colours = makeColourTable();
        this.view = $('view');
        this.viewContext = this.view.getContext('2d', { alpha: false });
        this.text = $('text-screen');
        this.presented = 0;
        this.drawn = 0;
        this.framesDrawn = 0;
        this.pointer = 0;
        requestAnimationFrame(() => this.refresh());
    }
    setMode(mode) {
        const graphics = mode === kModeGraphics;
        this.view.style.display = graphics ? 'block' : 'none';
        this.text.style.display = graphics ? 'none' : 'block';
        this.text.textContent = '';
    }
    // Display memory is complete whenever the page runs: the program only
    // returns to the browser between presents.
    present(module, pointer) {
        this.module = module;
        this.pointer = pointer;
        ++this.presented;
    }
    // The view's own size: whole multiples of the frame's size that reach the size
    // it is shown at, in device pixels.
    fitView() {
        const ratio = window.devicePixelRatio || 1;
        const across = Math.max(1, Math.ceil((this.view.clientWidth * ratio) / kFrameWidth - 0.01));
        const down = Math.max(1, Math.ceil((this.view.clientHeight * ratio) / kFrameHeight - 0.01));
        if (this.view.width === kFrameWidth * across && this.view.height === kFrameHeight * down) return false;
        this.view.width = kFrameWidth * across;
        this.view.height = kFrameHeight * down;
        return true;
    }
    refresh() {
        const fresh = this.presented !== this.drawn && this.module;
        if (fresh) {
            const count = kFrameWidth * kFrameHeight;
            const pixels = new Uint16Array(this.module.HEAPU8.buffer, this.pointer, count);
            const colours = this.colours;
            const rgba = this.rgba;
            for (let i = 0; i < count; ++i) rgba[i] = colours[pixels[i]];
            this.context.putImageData(this.image, 0, 0);
            this.drawn = this.presented;
            ++this.framesDrawn;
        }
        const shown = this.view.style.display === 'block';
        if (shown && (this.fitView() || fresh)) {
            this.viewContext.imageSmoothingEnabled = false;
            this.viewContext.drawImage(this.canvas, 0, 0, this.view.width, this.view.height);
            if (timings.firstFrame === undefined) timings.firstFrame = performance.now();
        }
        requestAnimationFrame(() => this.refresh());
    }
    print(line) {
        this.text.textContent += `${line}\n`;
    }
}

// ---------------------------------------------------------------- sound

// The program's sound on Web Audio: it mixes ahead in its own format, the
// page schedules each block at its exact place on the audio clock, and the
// program asks where playback is as heard (the output's timestamp).
class SoundOutput {
    constructor() {
        this.context = null;
        this.gain = null;
        this.module = null;
        this.session = 0; // the program's output session, while it plays
        this.timer = 0;
        this.muted = false;
        this.refusal = '';
    }
    available() {
        return typeof AudioContext !== 'undefined';
    }
    // Within the start gesture, so that the browser lets it play. Resolves
    // once the context runs, or leaves none when the browser holds it back.
    async prepare(rateHz) {
        if (!this.available()) return;
        if (this.context && this.context.sampleRate !== rateHz) {
            this.context.close();
            this.context = null;
        }
        if (!this.context) {
            try {
                this.context = new AudioContext({ sampleRate: rateHz, latencyHint: 'interactive' });
            } catch (error) {
                this.context = null;
                this.refusal = String(error.message || error);
                return;
            }
            // Every block goes through one gain, so that the sound can be
            // turned off and on without touching the clock the show keeps to.
            this.gain = this.context.createGain();
            this.gain.gain.value = this.muted ? 0 : 1;
            this.gain.connect(this.context.destination);
        }
        const timeout = new Promise((resolve) => setTimeout(resolve, 1000));
        await Promise.race([this.context.resume(), timeout]);
        if (this.context.state !== 'running') {
            this.context.close();
            this.context = null;
            this.refusal = 'the browser did not let it start';
        }
    }
    // Whether a run with sound asked for it and the browser held it back.
    heldBack() {
        return this.available() && this.context === null && this.refusal !== '';
    }
    setMuted(muted) {
        this.muted = muted;
        if (this.gain) this.gain.gain.value = muted ? 0 : 1;
    }
    // '' when open; else why not, which the program reports.
    open(module, rateHz, channels, sixteenBit, aheadSeconds, blockFrames) {
        if (!this.context || this.context.sampleRate !== rateHz) return this.refusal || 'no audio context';
        Object.assign(this, { module, rateHz, channels, sixteenBit, aheadSeconds, blockFrames });
        return '';
    }
    // `session` is the program's, handed back with each pull.
    start(session) {
        this.session = session;
        this.scheduled = 0;
        this.origin = this.context.currentTime + 0.05;
        this.timer = setInterval(() => this.pump(), 10);
        this.pump();
    }
    stop() {
        clearInterval(this.timer);
        this.timer = 0;
        this.module = null;
    }
    // The audio clock's time being heard now.
    heardTime() {
        const context = this.context;
        if (context.getOutputTimestamp) {
            const stamp = context.getOutputTimestamp();
            if (stamp.contextTime > 0 && stamp.performanceTime > 0)
                return stamp.contextTime + (performance.now() - stamp.performanceTime) / 1000;
        }
        return context.currentTime - (context.outputLatency || 0) - (context.baseLatency || 0);
    }
    heardFrame() {
        if (!this.timer) return 0;
        const frame = (this.heardTime() - this.origin) * this.rateHz;
        return Math.max(0, Math.min(this.scheduled, frame));
    }
    pump() {
        if (!this.module) return;
        const context = this.context;
        // After a stall (a hidden tab, a slow machine) the next block goes
        // where the clock is now, and the origin moves with it.
        const late = context.currentTime + 0.01 - (this.origin + this.scheduled / this.rateHz);
        if (late > 0) this.origin += late;
        const ahead = document.hidden ? Math.max(this.aheadSeconds, 2) : this.aheadSeconds;
        const wanted = (this.heardTime() - this.origin + ahead) * this.rateHz;
        while (this.scheduled < wanted) {
            const frames = this.blockFrames;
            const pointer = this.module._vornitch_web_audio_mix(this.session, frames);
            const buffer = context.createBuffer(this.channels, frames, this.rateHz);
            const heap = this.module.HEAPU8.buffer;
            const planes = [];
            for (let c = 0; c < this.channels; ++c) planes.push(buffer.getChannelData(c));
            if (this.sixteenBit) {
                const samples = new Int16Array(heap, pointer, frames * this.channels);
                for (let i = 0, s = 0; i < frames; ++i)
                    for (let c = 0; c < this.channels; ++c) planes[c][i] = samples[s++] / 32768;
            } else {
                const samples = new Uint8Array(heap, pointer, frames * this.channels);
                for (let i = 0, s = 0; i < frames; ++i)
                    for (let c = 0; c < this.channels; ++c) planes[c][i] = (samples[s++] - 128) / 128;
            }
            const source = context.createBufferSource();
            source.buffer = buffer;
            source.connect(this.gain);
            source.start(this.origin + this.scheduled / this.rateHz);
            this.scheduled += frames;
        }
    }
}

// ---------------------------------------------------------------- settings

// Calls the program's function `name` with `args` and gives back its
// number, or its text when `text`. A string is copied into the program's
// memory as C text, a Uint8Array as its pointer and its length; both are
// freed after. Called straight, not through ccall, which holds up any call
// made while the presentation is asleep in one of its waits (Asyncify):
// these functions never wait.
function callProgram(module, name, text, ...args) {
    const copies = [];
    const copy = (bytes) => {
        const pointer = module._malloc(Math.max(1, bytes.length));
        module.HEAPU8.set(bytes, pointer);
        copies.push(pointer);
        return pointer;
    };
    const values = args.flatMap((arg) => {
        if (typeof arg === 'string') return [copy(new TextEncoder().encode(`${arg}\0`))];
        if (arg instanceof Uint8Array) return [copy(arg), arg.length];
        return [arg];
    });
    try {
        const result = module[`_${name}`](...values);
        return text ? module.UTF8ToString(result) : result;
    } finally {
        for (const pointer of copies) module._free(pointer);
    }
}

// The sound settings panel: the program's own setup rows (names, values,
// steps and defaults all come from it), remembered in the browser. Each row
// is its name, a lower and a higher button and the value between them; a
// change updates the values in place, so the focus stays where it was.
class SettingsPanel {
    constructor() {
        this.table = $('settings');
        this.module = null;
        this.text = '';  // the choices, as the program writes and reads them
        this.outputs = [];
    }
    attach(module) {
        this.module = module;
        let saved = null;
        try {
            saved = localStorage.getItem(kSettingsKey);
        } catch (error) {
            saved = null;
        }
        const take = (text, more) => callProgram(module, 'vornitch_setup_take', true, text, more);
        let text = take('', saved || '');
        // Calm starts from the browser's wish for less motion, until the
        // visitor has chosen it here.
        const reduceMotion = window.matchMedia && window.matchMedia('(prefers-reduced-motion: reduce)').matches;
        if (reduceMotion && !(saved || '').split('\n').some((line) => line.startsWith('calm=')))
            text = take(text, 'calm=yes');
        // Settings in the page's address (a link to a run) come on top, for
        // this visit: they are remembered only once changed here.
        text = take(text, callProgram(module, 'vornitch_page_link_settings', true, location.search));
        this.text = text;
        this.build();
    }
    save() {
        try {
            localStorage.setItem(kSettingsKey, this.text);
        } catch (error) {
            // Storage may be off; the settings then last for this page only.
        }
    }
    change(row, direction) {
        this.text = callProgram(this.module, 'vornitch_setup_change', true, this.text, row, direction);
        this.save();
        this.update();
    }
    defaults() {
        this.text = callProgram(this.module, 'vornitch_setup_defaults', true);
        this.save();
        this.update();
    }
    // The run the address describes, with these choices, as --run takes it
    // (the seed the page picked where the address has none).
    runQuery(linkQuery, seed) {
        return callProgram(this.module, 'vornitch_page_run', true, this.text, linkQuery, seed);
    }
    // The row's name in words (the name the remembered settings use).
    rowName(row) {
        const m = this.module;
        return m.UTF8ToString(m._vornitch_setup_name(row));
    }
    build() {
        const m = this.module;
        this.table.textContent = '';
        this.outputs = [];
        const rows = m._vornitch_setup_row_count();
        for (let i = 0; i < rows; ++i) {
            const row = m._vornitch_setup_row(i);
            const name = this.rowName(row);
            const tr = document.createElement('tr');
            const label = document.createElement('th');
            label.scope = 'row';
            label.id = `setting-${i}`;
            label.textContent = name;
            const button = (text, words, direction) => {
                const b = document.createElement('button');
                b.type = 'button';
                b.textContent = text;
                b.setAttribute('aria-label', `${name}: ${words}`);
                b.addEventListener('click', (event) => {
                    event.stopPropagation();
                    this.change(row, direction);
                });
                return b;
            };
            const value = document.createElement('output');
            value.setAttribute('aria-labelledby', label.id);
            value.setAttribute('aria-live', 'polite');
            this.outputs.push({ row, value });
            const cell = document.createElement('td');
            cell.append(button('\u25c0', 'lower', -1), value, button('\u25b6', 'higher', 1));
            tr.append(label, cell);
            this.table.appendChild(tr);
        }
        this.update();
    }
    update() {
        const m = this.module;
        for (const { row, value } of this.outputs)
            value.textContent = callProgram(m, 'vornitch_setup_value', true, this.text, row);
    }
    rateHz() {
        return callProgram(this.module, 'vornitch_setup_rate_hz', false, this.text);
    }
    wantsSound() {
        return callProgram(this.module, 'vornitch_setup_wants_sound', false, this.text) !== 0;
    }
}

// ---------------------------------------------------------------- input

// What does not start the show or reach it: moving the focus, the keys
// that change nothing, and a control's own keys while it has the focus.
const kNavigationKeys = ['Tab', 'Escape', 'ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'PageUp', 'PageDown',
    'Home', 'End'];
const kIgnoredKeys = ['Control', 'Shift', 'Alt', 'Meta', 'CapsLock', 'NumLock', 'ScrollLock', 'AltGraph', 'OS',
    'Dead', 'Unidentified'];
const kControlKeys = ['Enter', ' ', 'Spacebar', 'Tab'];
const kControls = 'button, a, input, select, textarea, summary, [tabindex]';
// Without input for this long, the pointer, the fullscreen button and the
// touch controls leave the show alone.
const kIdleMs = 2000;

function isControl(target) {
    return Boolean(target && target.closest && target.closest(kControls));
}

// ---------------------------------------------------------------- the page

class Page {
    constructor() {
        this.screen = new Screen();
        this.sound = new SoundOutput();
        this.settings = new SettingsPanel();
        this.stage = $('stage');
        this.messages = $('messages');
        this.overlay = $('overlay');
        this.ownFiles = {};
        this.defaultFiles = {};
        this.compiled = null;
        this.module = null;       // the instance that runs, or waits to run
        this.running = false;
        this.quitting = false;
        this.restartWanted = false;
        this.wasGraphics = false;
        this.pendingWake = null;
        this.touch = window.matchMedia ? window.matchMedia('(pointer: coarse)').matches : false;
        this.idleTimer = 0;
        this.channel = new MessageChannel();
        this.channel.port1.onmessage = () => this.onMessage();
        this.lastRun = null;      // the run that ended last, for its video
        this.videoBusy = false;
        this.videoCancelled = false;
        this.videoUrl = '';
        this.video = null;        // the last video made: { blob, name, facts }
    }

    async load() {
        const [files, compiled] = await Promise.all([
            fetchDefaultData(),
            compileProgram(programFile('vornitch.wasm')),
            loadScript('vornitch.js'),
        ]);
        this.defaultFiles = files;
        this.compiled = compiled;
        await this.makeInstance();
        timings.ready = performance.now();
        this.setTouch(this.touch);
        this.showOverlay();
        this.listen();
    }

    // A fresh instance of the program for each run: the presentation's
    // state lives for one run, as it does in a process.
    async makeInstance() {
        const page = this;
        const host = {
            waitUntil: (deadlineMs, wake) => page.waitUntil(deadlineMs, wake),
            setMode: (mode) => page.setMode(mode),
            present: (pointer) => page.screen.present(module, pointer),
            ended: (query, command) => page.ended(module, query, command),
            audioOpen: (rateHz, channels, sixteenBit, aheadSeconds, blockFrames) =>
                page.sound.open(module, rateHz, channels, sixteenBit !== 0, aheadSeconds, blockFrames),
            audioStart: (session) => page.sound.start(session),
            audioStop: () => page.sound.stop(),
            audioHeardFrame: () => page.sound.heardFrame(),
            audioAvailable: () => page.sound.available(),
        };
        const files = () => Object.assign({}, this.defaultFiles, this.ownFiles);
        const module = await createVornitch({
            noInitialRun: true,
            vornitchHost: host,
            preRun: [(m) => dataPreRun(files())(m)],
            print: (text) => this.print(lineOf(text)),
            printErr: (text) => this.message(lineOf(text)),
            // A fault in the program: said on the page, and the page can start again.
            onAbort: (what) => {
                this.message(`vornitch: the presentation stopped: ${what}`);
                this.sound.stop();
                this.running = false;
                this.module = null;
                this.makeInstance()
                    .then(() => this.showOverlay('Press Start, a key, or click to start again.'))
                    .catch((error) => this.failed(error));
            },
            instantiateWasm: (imports, receive) => {
                WebAssembly.instantiate(this.compiled, imports)
                    .then((instance) => receive(instance, this.compiled))
                    .catch((error) => this.failed(error));
                return {};
            },
        });
        this.module = module;
        this.settings.attach(module);
    }

    // The page cannot go on: said on the page.
    failed(error) {
        this.running = false;
        this.message(`vornitch: the page could not load: ${error.message || error}`);
    }

    listen() {
        const stage = this.stage;
        window.addEventListener('keydown', (event) => this.onKey(event));
        // A click or a tap: on the start panel outside its controls, it
        // starts; on the picture while the show runs, it is a key.
        stage.addEventListener('click', (event) => {
            if (isControl(event.target)) return;
            if (!this.running) this.start();
            else this.pressKey();
        });
        stage.addEventListener('pointerdown', (event) => {
            if (event.pointerType === 'touch' && !this.touch) this.setTouch(true);
            this.active();
        });
        stage.addEventListener('pointermove', () => this.active());
        // The page's buttons: each acts on its own click alone (the click
        // does not go on to the stage, where it would start or key the show).
        const buttons = {
            'start': () => this.start(),
            'defaults': () => this.settings.defaults(),
            'default-data': () => this.useDefaultData(),
            'fullscreen': () => this.toggleFullscreen(),
            'touch-fullscreen': () => this.toggleFullscreen(),
            'touch-end': () => this.pressKey(),
            'touch-sound': () => this.setMuted(!this.sound.muted),
            'sound-off': () => this.turnSoundOn(),
            'video-save': () => this.saveVideo(),
            'video-cancel': () => {
                this.videoCancelled = true;
                $('video-status').textContent = 'Cancelling\u2026';
            },
        };
        for (const [id, action] of Object.entries(buttons)) {
            $(id).addEventListener('click', (event) => {
                event.stopPropagation();
                action();
            });
        }
        stage.addEventListener('dragover', (event) => {
            event.preventDefault();
            stage.classList.add('dragging');
        });
        stage.addEventListener('dragleave', () => stage.classList.remove('dragging'));
        stage.addEventListener('drop', (event) => {
            event.preventDefault();
            stage.classList.remove('dragging');
            this.takeFiles(event.dataTransfer.files);
        });
    }

    onKey(event) {
        const key = event.key;
        this.active();
        if (key === 'F11' || (key === 'Enter' && event.altKey)) {
            event.preventDefault();
            if (!event.repeat) this.toggleFullscreen();
            return;
        }
        if (key === 'F12') {
            event.preventDefault();
            if (!event.repeat && this.running) this.saveScreenshot();
            return;
        }
        if (kIgnoredKeys.includes(key) || kNavigationKeys.includes(key) && !this.running) return;
        if (key === 'Tab') return;
        // Enter and Space on a control act on that control alone.
        if (isControl(event.target) && kControlKeys.includes(key)) return;
        if (event.ctrlKey || event.metaKey || event.altKey) return;
        event.preventDefault();
        // A key held down repeats: only its first press counts, so the key
        // that starts the show never reaches it.
        if (event.repeat) return;
        if (!this.running) this.start();
        else this.pressKey();
    }

    // A key for the presentation: the intro keeps it, the main scene ends on it.
    pressKey() {
        if (this.running && this.module) this.module._vornitch_web_key();
    }

    // The frame on screen as a PNG at the window's 4:3 shape, 1280 x 960,
    // scaled sharply as the page shows it (whole multiples, then smoothly
    // down), offered as a download named with the date and time.
    saveScreenshot() {
        const wide = document.createElement('canvas');
        wide.width = kShotWidth;
        wide.height = kFrameHeight * Math.ceil(kShotHeight / kFrameHeight);
        const wideContext = wide.getContext('2d');
        wideContext.imageSmoothingEnabled = false;
        wideContext.drawImage(this.screen.canvas, 0, 0, wide.width, wide.height);
        const shot = document.createElement('canvas');
        shot.width = kShotWidth;
        shot.height = kShotHeight;
        const context = shot.getContext('2d');
        context.imageSmoothingEnabled = true;
        context.imageSmoothingQuality = 'high';
        context.drawImage(wide, 0, 0, shot.width, shot.height);
        const now = new Date();
        const two = (n) => String(n).padStart(2, '0');
        const name = `vornitch-${now.getFullYear()}-${two(now.getMonth() + 1)}-${two(now.getDate())}-` +
            `${two(now.getHours())}-${two(now.getMinutes())}-${two(now.getSeconds())}.png`;
        shot.toBlob((blob) => {
            if (!blob) {
                this.message('vornitch: the screenshot could not be made');
                return;
            }
            const link = document.createElement('a');
            link.href = URL.createObjectURL(blob);
            link.download = name;
            document.body.appendChild(link);
            link.click();
            link.remove();
            setTimeout(() => URL.revokeObjectURL(link.href), 10000);
            this.message(`vornitch: the screenshot is a download: ${name}`);
        }, 'image/png');
    }

    toggleFullscreen() {
        if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
        else if (this.stage.requestFullscreen) this.stage.requestFullscreen().catch(() => {});
    }

    // Taps, not keys, on a touch screen: its hints and its controls.
    setTouch(touch) {
        this.touch = touch;
        document.body.classList.toggle('touch', touch);
        $('hint-desktop').hidden = touch;
        $('hint-touch').hidden = !touch;
        $('start-hint').textContent = touch ? 'Or tap anywhere on this panel.'
            : 'Or press a key, or click anywhere on this panel.';
        $('touch-controls').hidden = !(touch && this.running);
    }

    // Input: the controls and the pointer show again, and leave after a while.
    active() {
        this.stage.classList.remove('idle');
        clearTimeout(this.idleTimer);
        if (this.running) this.idleTimer = setTimeout(() => this.stage.classList.add('idle'), kIdleMs);
    }

    setMuted(muted) {
        this.sound.setMuted(muted);
        const button = $('touch-sound');
        button.textContent = muted ? 'Sound off' : 'Sound on';
        button.setAttribute('aria-pressed', String(!muted));
    }

    showOverlay(hint) {
        if (hint) $('start-hint').textContent = hint;
        this.overlay.hidden = false;
        $('touch-controls').hidden = true;
        $('sound-off').hidden = true;
        this.stage.classList.remove('idle');
        clearTimeout(this.idleTimer);
    }

    async start() {
        if (this.running || !this.module) return;
        // The video's run shares the page's thread: the show would stutter.
        if (this.videoBusy) {
            $('video-status').textContent = 'The video is being made: cancel it to watch the show.';
            return;
        }
        this.running = true;
        this.overlay.hidden = true;
        $('run-share').hidden = true;
        $('run-command-line').hidden = true;
        $('run-video').hidden = true;
        this.messages.textContent = '';
        this.wasGraphics = false;
        timings.startClicked = performance.now();
        timings.firstFrame = undefined;
        const wantsSound = this.settings.wantsSound();
        if (wantsSound) await this.sound.prepare(this.settings.rateHz());
        // The browser may keep the sound back (no gesture it trusts, a
        // policy): the show runs on without it, with a way to turn it on.
        $('sound-off').hidden = !(wantsSound && this.sound.heldBack());
        $('touch-controls').hidden = !this.touch;
        this.active();
        // The run as the address describes it (a link's seed and phases)
        // with the panel's settings and calm, which took the link's when the
        // page opened; without a seed in the address the page picks one.
        const seed = crypto.getRandomValues(new Uint32Array(1))[0];
        const args = ['--data', kDataFolder, '--run', this.settings.runQuery(location.search, seed)];
        if (!wantsSound) args.push('--nosound');
        this.module.callMain(args);
    }

    // Within the tap: the browser lets sound start now, and the run starts
    // again with it.
    async turnSoundOn() {
        await this.sound.prepare(this.settings.rateHz());
        if (this.sound.heldBack()) {
            this.message('vornitch: the browser still keeps the sound off');
            return;
        }
        $('sound-off').hidden = true;
        this.restart();
    }

    // Ends the running presentation; the next instance starts at once.
    restart() {
        if (!this.running) return;
        this.restartWanted = true;
        this.quitting = true;
        this.module._vornitch_web_quit();
        this.onMessage();
    }

    // ---- the host side of the program's waits and screen

    waitUntil(deadlineMs, wake) {
        this.pendingWake = { deadlineMs, wake };
        // A message first: timers set from a message task are not held to
        // the browser's minimum delay for nested timers.
        this.channel.port2.postMessage(0);
    }
    onMessage() {
        const pending = this.pendingWake;
        if (!pending) return;
        const left = pending.deadlineMs - performance.now();
        if (left <= 0 || this.quitting) {
            this.pendingWake = null;
            pending.wake();
        } else if (left > 2) {
            setTimeout(() => this.channel.port2.postMessage(0), left - 1.5);
        } else {
            this.channel.port2.postMessage(0);
        }
    }

    setMode(mode) {
        if (mode === kModeGraphics) {
            this.wasGraphics = true;
            timings.graphicsMode = performance.now();  // the emulated retraces start here
        }
        this.screen.setMode(mode);
    }
    print(line) {
        if (this.screen.text.style.display !== 'none' && this.wasGraphics) this.screen.print(line);
        else this.message(line);
    }
    message(line) {
        this.messages.textContent += `${line}\n`;
    }

    // The link that shows this run again, frame for frame: the run as it
    // played, as the program wrote it.
    showRunLink(query, command) {
        $('run-command').textContent = command;
        $('run-command-line').hidden = command === '';
        if (query === '') return;
        const link = `${location.origin}${location.pathname}?${query}`;
        const anchor = $('run-link');
        anchor.href = link;
        anchor.textContent = link;
        $('run-share').hidden = false;
    }

    ended(module, query, command) {
        if (module !== this.module) return;
        this.showRunLink(query, command);
        this.offerVideo(query);
        this.running = false;
        this.quitting = false;
        this.sound.stop();
        timings.ended = performance.now();
        this.module = null;  // a start waits for the next instance
        $('touch-controls').hidden = true;
        $('sound-off').hidden = true;
        this.stage.classList.remove('idle');
        this.makeInstance().then(() => {
            if (this.restartWanted) {
                this.restartWanted = false;
                this.start();
            } else {
                this.overlay.classList.add('after');
                this.showOverlay(this.touch ? 'Tap Start to watch it again.' : 'Press Start or a key to watch it again.');
            }
        }).catch((error) => this.failed(error));
    }

    // ---- the run as a video

    // After a run: the same run (as it played, and its data) can be saved
    // as a video.
    offerVideo(query) {
        if (query === '') return;
        this.lastRun = { query, files: Object.assign({}, this.defaultFiles, this.ownFiles) };
        $('run-video').hidden = false;
        if (!this.videoBusy) {
            $('video-status').textContent = '';
            $('video-offer').hidden = true;
        }
    }

    videoProgress(fraction) {
        const percent = Math.round(fraction * 100);
        const bar = $('video-bar');
        bar.setAttribute('aria-valuenow', String(percent));
        bar.setAttribute('aria-valuetext', `${percent} %`);
        $('video-bar-fill').style.width = `${percent}%`;
    }

    async saveVideo() {
        if (this.videoBusy || this.running || !this.lastRun) return;
        this.videoBusy = true;
        this.videoCancelled = false;
        const run = this.lastRun;
        const scale = Number($('video-size').value);
        const status = $('video-status');
        $('video-offer').hidden = true;
        $('video-progress').hidden = false;
        $('video-save').disabled = true;
        this.videoProgress(0);
        status.textContent = 'Making the video\u2026';
        try {
            const scripts = [];
            if (typeof saveRunVideo === 'undefined') scripts.push('webm-writer.js', 'run-video.js');
            if (typeof createVornitchCapture === 'undefined') scripts.push('vornitch-capture.js');
            await Promise.all(scripts.map(loadScript));
            const program = { locateFile: (file, prefix) => prefix + programFile(file), preRun: dataPreRun(run.files),
                dataFolder: kDataFolder };
            const result = await saveRunVideo(run, program, scale, (f) => this.videoProgress(f), () => this.videoCancelled);
            this.videoProgress(1);
            if (this.videoUrl) URL.revokeObjectURL(this.videoUrl);
            this.videoUrl = URL.createObjectURL(result.blob);
            this.video = result;
            const anchor = $('video-download');
            anchor.href = this.videoUrl;
            anchor.download = result.name;
            anchor.textContent = `Download ${result.name} (${(result.blob.size / 1e6).toFixed(1)} MB)`;
            $('video-offer').hidden = false;
            const f = result.facts;
            const runSeconds = f.durationMs / 1000;
            status.textContent = `Made in ${f.seconds.toFixed(1)} s for ${runSeconds.toFixed(1)} s of the run ` +
                `(${(f.seconds / runSeconds).toFixed(2)} \u00d7 its length): ${f.width} \u00d7 ${f.height}, ` +
                `${f.videoCodec.split('.')[0]}${f.audioCodec ? ` with ${f.audioCodec.split('.')[0]}` : ', no sound'}.`;
        } catch (error) {
            status.textContent = error.name === 'CancelledError' ? 'Cancelled: no video.'
                : `The video could not be made: ${error.message || error}`;
        } finally {
            this.videoBusy = false;
            $('video-progress').hidden = true;
            $('video-save').disabled = false;
        }
    }

    // ---- dropped files

    // The files in use besides the default data, with a way back to it.
    showOwnFiles() {
        const names = Object.keys(this.ownFiles).sort();
        $('own-files').hidden = names.length === 0;
        $('own-files-list').textContent = `In use: your ${names.join(', ')}.`;
    }

    // Puts the files of the next run into the waiting instance, or starts
    // the running presentation again with them.
    useFiles() {
        this.showOwnFiles();
        if (this.running) {
            this.restart();
        } else if (this.module) {
            for (const [name, bytes] of Object.entries(Object.assign({}, this.defaultFiles, this.ownFiles)))
                this.module.FS.writeFile(`${kDataFolder}/${name}`, bytes);
        }
    }

    useDefaultData() {
        this.ownFiles = {};
        this.useFiles();
    }

    takeFiles(fileList) {
        const reads = [];
        for (const file of fileList) {
            const name = file.name.toLowerCase();
            if (!kDataFiles.includes(name)) {
                this.message(`vornitch: ${file.name} is not one of ${kDataFiles.join(', ')}; it is not used`);
                continue;
            }
            reads.push(file.arrayBuffer().then((buffer) => ({ name, bytes: new Uint8Array(buffer) })));
        }
        if (reads.length === 0) return;
        Promise.all(reads).then((dropped) => {
            const files = Object.assign({}, this.defaultFiles, this.ownFiles);
            for (const { name, bytes } of dropped) files[name] = bytes;
            // Each is checked with the others it would run with; one that
            // does not pass is named with what is wrong, and not used.
            let taken = 0;
            for (const { name, bytes } of dropped) {
                const problem = this.checkFile(name, files);
                if (problem) {
                    this.message(problem);
                    continue;
                }
                this.ownFiles[name] = bytes;
                ++taken;
            }
            if (taken > 0) this.useFiles();
        }).catch((error) => this.message(`vornitch: a dropped file could not be read: ${error.message || error}`));
    }

    // The program's own check of one data file among the others: empty
    // when it passes, else its one-line message.
    checkFile(name, files) {
        const m = this.module;
        if (!m || !m._vornitch_web_check_file) return '';
        return callProgram(m, 'vornitch_web_check_file', true, name,
            ...kDataFiles.map((n) => files[n] || new Uint8Array(0)));
    }
}

// After one visit the page works offline, and the browser may offer to
// install it (manifest.webmanifest).
function registerServiceWorker() {
    if (!('serviceWorker' in navigator)) return;
    navigator.serviceWorker.register('service-worker.js').catch(() => {
        // Served where service workers are not allowed (a plain http host
        // other than this machine, say): the page works, only not offline.
    });
}

const params = new URLSearchParams(location.search);
registerServiceWorker();
if (params.has('capture')) {
    runCapture(params).catch((error) => {
        document.title = 'capture failed';
        $('messages').textContent = `vornitch: the capture could not run: ${error.message || error}`;
    });
} else {
    const page = new Page();
    window.vornitchPage = page;
    page.load().catch((error) => {
        $('messages').textContent = `vornitch: the page could not load: ${error.message || error}`;
    });
}
