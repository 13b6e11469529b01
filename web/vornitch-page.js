// The Vornitch page: loads the presentation (vornitch.js and its .wasm) and
// the data, shows its display memory on the canvas at every refresh of the
// browser, its text on the text screen, plays its sound through Web Audio,
// and offers the sound settings, fullscreen and dropped data files.
//
// index.html?capture&seed=N[&key-at=K] instead runs the capture program
// (vornitch-capture.js) on its virtual clock and puts its log into
// <pre id="capture-log">, then sets the title to "capture done".
'use strict';

const kDataFiles = ['rirare.xm', 'index.dat', 'gfx.pak'];
const kModeGraphics = 0x10e;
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
    const args = ['--data', kDataFolder];
    if (params.get('seed') !== null) args.push('--seed', params.get('seed'));
    if (params.get('key-at') !== null) args.push('--key-at', params.get('key-at'));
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

// The frame goes to a 320 x 200 canvas, and from there, scaled, to the one
// on view: first by whole multiples across and down to at least the size
// shown (each emulated pixel the same whole number of device pixels, so all
// are alike), then smoothly down to that size by the browser. Sharp pixels
// at any window size, the 1.2 pixel aspect of the 4:3 screen included.
class Screen {
    constructor() {
        this.canvas = $('screen');
        this.context = this.canvas.getContext('2d', { alpha: false });
        this.image = this.context.createImageData(320, 200);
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
    // The view's own size: whole multiples of 320 x 200 that reach the size
    // it is shown at, in device pixels.
    fitView() {
        const ratio = window.devicePixelRatio || 1;
        const across = Math.max(1, Math.ceil((this.view.clientWidth * ratio) / 320 - 0.01));
        const down = Math.max(1, Math.ceil((this.view.clientHeight * ratio) / 200 - 0.01));
        if (this.view.width === 320 * across && this.view.height === 200 * down) return false;
        this.view.width = 320 * across;
        this.view.height = 200 * down;
        return true;
    }
    refresh() {
        const fresh = this.presented !== this.drawn && this.module;
        if (fresh) {
            const pixels = new Uint16Array(this.module.HEAPU8.buffer, this.pointer, 64000);
            const colours = this.colours;
            const rgba = this.rgba;
            for (let i = 0; i < 64000; ++i) rgba[i] = colours[pixels[i]];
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
        this.module = null;
        this.timer = 0;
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
        }
        const timeout = new Promise((resolve) => setTimeout(resolve, 1000));
        await Promise.race([this.context.resume(), timeout]);
        if (this.context.state !== 'running') {
            this.context.close();
            this.context = null;
            this.refusal = 'the browser did not let it start';
        }
    }
    open(module, rateHz, channels, sixteenBit, aheadSeconds, blockFrames) {
        if (!this.context || this.context.sampleRate !== rateHz) {
            module.printErr(`vornitch: the sound output "web audio" did not open: ${this.refusal || 'no audio context'}`);
            return false;
        }
        Object.assign(this, { module, rateHz, channels, sixteenBit, aheadSeconds, blockFrames });
        return true;
    }
    start() {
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
            const pointer = this.module._vornitch_web_audio_mix(frames);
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
            source.connect(context.destination);
            source.start(this.origin + this.scheduled / this.rateHz);
            this.scheduled += frames;
        }
    }
}

// ---------------------------------------------------------------- settings

// The sound settings panel: the program's own setup rows (labels, values,
// steps and defaults all come from it), remembered in the browser.
class SettingsPanel {
    constructor() {
        this.table = $('settings');
        this.module = null;
    }
    attach(module) {
        this.module = module;
        let saved = null;
        try {
            saved = localStorage.getItem(kSettingsKey);
        } catch (error) {
            saved = null;
        }
        if (saved) module.ccall('vornitch_setup_restore', null, ['string'], [saved]);
        this.render();
    }
    save() {
        const text = this.module.UTF8ToString(this.module._vornitch_setup_save());
        try {
            localStorage.setItem(kSettingsKey, text);
        } catch (error) {
            // Storage may be off; the settings then last for this page only.
        }
    }
    change(row, direction) {
        this.module._vornitch_setup_change(row, direction);
        this.save();
        this.render();
    }
    defaults() {
        this.module._vornitch_setup_defaults();
        this.save();
        this.render();
    }
    render() {
        const m = this.module;
        this.table.textContent = '';
        const rows = m._vornitch_setup_row_count();
        for (let i = 0; i < rows; ++i) {
            const row = m._vornitch_setup_row(i);
            const tr = document.createElement('tr');
            const label = document.createElement('td');
            label.textContent = m.UTF8ToString(m._vornitch_setup_label(row));
            const less = document.createElement('button');
            less.type = 'button';
            less.textContent = '\u25c0';
            less.onclick = (event) => { event.stopPropagation(); this.change(row, -1); };
            const value = document.createElement('td');
            value.className = 'value';
            value.textContent = m.UTF8ToString(m._vornitch_setup_value(row));
            const more = document.createElement('button');
            more.type = 'button';
            more.textContent = '\u25b6';
            more.onclick = (event) => { event.stopPropagation(); this.change(row, 1); };
            const cells = [label, document.createElement('td'), value, document.createElement('td')];
            cells[1].appendChild(less);
            cells[3].appendChild(more);
            for (const cell of cells) tr.appendChild(cell);
            this.table.appendChild(tr);
        }
    }
    rateHz() {
        return this.module._vornitch_setup_rate_hz();
    }
    wantsSound() {
        return this.module._vornitch_setup_wants_sound() !== 0;
    }
}

// ---------------------------------------------------------------- the page

class Page {
    constructor() {
        this.screen = new Screen();
        this.sound = new SoundOutput();
        this.settings = new SettingsPanel();
        this.messages = $('messages');
        this.overlay = $('overlay');
        this.ownFiles = {};
        this.defaultFiles = {};
        this.module = null;       // the instance that runs, or waits to run
        this.running = false;
        this.restartWanted = false;
        this.wasGraphics = false;
        this.pendingWake = null;
        this.channel = new MessageChannel();
        this.channel.port1.onmessage = () => this.onMessage();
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
        this.showOverlay('Click or press a key to start.');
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
            ended: () => page.ended(module),
            audioOpen: (rateHz, channels, sixteenBit, aheadSeconds, blockFrames) =>
                page.sound.open(module, rateHz, channels, sixteenBit !== 0, aheadSeconds, blockFrames),
            audioStart: () => page.sound.start(),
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
                this.makeInstance().then(() => this.showOverlay('Click or press a key to start again.'));
            },
            instantiateWasm: (imports, receive) => {
                WebAssembly.instantiate(this.compiled, imports).then((instance) => receive(instance, this.compiled));
                return {};
            },
        });
        this.module = module;
        this.settings.attach(module);
    }

    listen() {
        const stage = $('stage');
        window.addEventListener('keydown', (event) => this.onKey(event));
        stage.addEventListener('click', (event) => {
            if (event.target.closest('#fullscreen') || event.target.closest('#settings') ||
                event.target.closest('#defaults')) return;
            if (!this.running) this.start();
        });
        stage.addEventListener('dblclick', (event) => {
            if (event.target.closest('#overlay') || event.target.closest('#fullscreen')) return;
            this.toggleFullscreen();
        });
        $('fullscreen').addEventListener('click', (event) => {
            event.stopPropagation();
            this.toggleFullscreen();
        });
        $('defaults').addEventListener('click', (event) => {
            event.stopPropagation();
            this.settings.defaults();
        });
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
        if (key === 'F11' || (key === 'Enter' && event.altKey)) {
            event.preventDefault();
            if (!event.repeat) this.toggleFullscreen();
            return;
        }
        if (['Control', 'Shift', 'Alt', 'Meta', 'CapsLock', 'NumLock', 'ScrollLock', 'AltGraph', 'OS'].includes(key))
            return;
        if (!this.running) {
            if (event.target.closest && event.target.closest('#overlay button')) return;
            if (event.ctrlKey || event.metaKey || event.altKey || event.repeat) return;
            event.preventDefault();
            this.start();
            return;
        }
        if (!event.ctrlKey && !event.metaKey) event.preventDefault();
        this.module._vornitch_web_key();
    }

    toggleFullscreen() {
        if (document.fullscreenElement) document.exitFullscreen();
        else if ($('stage').requestFullscreen) $('stage').requestFullscreen().catch(() => {});
    }

    showOverlay(hint) {
        $('start-hint').textContent = hint;
        this.overlay.hidden = false;
    }

    async start() {
        if (this.running || !this.module) return;
        this.running = true;
        this.overlay.hidden = true;
        this.messages.textContent = '';
        this.wasGraphics = false;
        timings.startClicked = performance.now();
        timings.firstFrame = undefined;
        if (this.settings.wantsSound()) await this.sound.prepare(this.settings.rateHz());
        this.module.callMain(['--data', kDataFolder]);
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

    ended(module) {
        if (module !== this.module) return;
        this.running = false;
        this.quitting = false;
        this.sound.stop();
        timings.ended = performance.now();
        this.module = null;  // a start waits for the next instance
        this.makeInstance().then(() => {
            if (this.restartWanted) {
                this.restartWanted = false;
                this.start();
            } else {
                this.overlay.classList.add('after');
                this.showOverlay('Click or press a key to watch it again.');
            }
        });
    }

    // ---- dropped files

    takeFiles(fileList) {
        const reads = [];
        for (const file of fileList) {
            const name = file.name.toLowerCase();
            if (!kDataFiles.includes(name)) {
                this.message(`vornitch: ${file.name} is not one of ${kDataFiles.join(', ')}; it is not used`);
                continue;
            }
            reads.push(file.arrayBuffer().then((buffer) => { this.ownFiles[name] = new Uint8Array(buffer); }));
        }
        if (reads.length === 0) return;
        Promise.all(reads).then(() => {
            $('own-files').textContent = `Your files: ${Object.keys(this.ownFiles).sort().join(', ')}`;
            if (this.running) {
                // The presentation starts again with them.
                this.restartWanted = true;
                this.quitting = true;
                this.module._vornitch_web_quit();
                this.onMessage();
            } else if (this.module) {
                // Taken at the next start (a click or key: the browser
                // lets sound start only then).
                for (const [name, bytes] of Object.entries(this.ownFiles))
                    this.module.FS.writeFile(`/data/${name}`, bytes);
            }
        });
    }
}

const params = new URLSearchParams(location.search);
if (params.has('capture')) {
    runCapture(params);
} else {
    const page = new Page();
    window.vornitchPage = page;
    page.load().catch((error) => {
        $('messages').textContent = `vornitch: the page could not load: ${error.message || error}`;
    });
}
