// The page: a fresh instance of the program for each run, started from the
// panel, its waits and its screen served, the end of the show put first on
// the panel. Its parts: screen.js (the display), sound.js (Web Audio),
// settings.js (the panel's settings), messages.js, video.js (the run as a
// video), dropped-files.js, screenshot.js, input.js (keys, clicks, buttons).
import { DroppedFiles } from './dropped-files.js';
import { listen } from './input.js';
import { Messages } from './messages.js';
import {
    $,
    compileProgram,
    dataPreRun,
    facts,
    fetchDefaultData,
    kDataFolder,
    lineOf,
    loadScript,
    programFile,
} from './programs.js';
import { ScreenView } from './screen.js';
import { saveScreenshot } from './screenshot.js';
import { SettingsPanel } from './settings.js';
import { SoundOutput } from './sound.js';
import { timings } from './timings.js';
import { VideoOffer } from './video.js';

// Without input for this long, the pointer, the fullscreen button and the
// touch controls leave the show alone.
const kIdleMs = 2000;

export class Page {
    constructor() {
        this.screen = new ScreenView();
        this.sound = new SoundOutput();
        this.messages = new Messages();
        this.settings = new SettingsPanel(this.messages);
        this.videos = new VideoOffer();
        this.files = new DroppedFiles(
            (line) => this.message(line),
            () => this.useFiles(),
        );
        this.stage = $('stage');
        this.overlay = $('overlay');
        this.compiled = null;
        this.module = null; // the instance that runs, or waits to run
        this.running = false;
        this.quitting = false;
        this.restartWanted = false;
        this.wasGraphics = false;
        this.pendingWake = null;
        this.touch = window.matchMedia ? window.matchMedia('(pointer: coarse)').matches : false;
        this.idleTimer = 0;
        this.channel = new MessageChannel();
        this.channel.port1.onmessage = () => this.onMessage();
    }

    // The run as a video, as the tests and the figures look at it.
    get videoBusy() {
        return this.videos.busy;
    }
    get video() {
        return this.videos.made;
    }

    async load() {
        const [files, compiled] = await Promise.all([
            fetchDefaultData(),
            compileProgram(programFile('vornitch.wasm')),
            loadScript('vornitch.js'),
        ]);
        this.files.defaults = files;
        this.compiled = compiled;
        await this.makeInstance();
        timings.ready = performance.now();
        this.setTouch(this.touch);
        this.showOverlay();
        listen(this, this.stage, {
            'start': () => this.start(),
            'defaults': () => this.settings.defaults(),
            'default-data': () => this.files.useDefaultData(),
            'fullscreen': () => this.toggleFullscreen(),
            'touch-fullscreen': () => this.toggleFullscreen(),
            'touch-end': () => this.pressKey(),
            'touch-sound': () => this.toggleSound(),
            'sound-off': () => this.turnSoundOn(),
            'video-save': () => {
                if (!this.running) this.videos.save();
            },
            'video-cancel': () => this.videos.cancel(),
        });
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
        const module = await createVornitch({
            noInitialRun: true,
            vornitchHost: host,
            preRun: [(m) => dataPreRun(this.files.all())(m)],
            print: (text) => this.print(lineOf(text)),
            printErr: (text) => this.message(lineOf(text)),
            // A fault in the program: said on the page, and the page can start again.
            onAbort: (what) => {
                this.message(`vornitch: the presentation stopped: ${what}`);
                this.sound.stop();
                this.running = false;
                this.module = null;
                this.messages.showEnds();
                this.makeInstance()
                    .then(() => this.showOverlay('Press Start to start again.'))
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

    // A key for the presentation: the intro keeps it, the main scene ends on it.
    pressKey() {
        if (this.running && this.module) this.module._vornitch_web_key();
    }

    saveScreenshot() {
        saveScreenshot(this.screen.canvas, this.module, (line) => this.message(line));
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
        $('start-hint').textContent = touch ? 'Tap Start to watch it.' : 'Press Start, or a key, to watch it.';
        $('sound-off').textContent = touch ? 'Sound is off: tap to turn it on' : 'Sound is off: click to turn it on';
        $('touch-controls').hidden = !(touch && this.running);
    }

    // Input: the controls and the pointer show again, and leave after a while.
    active() {
        this.stage.classList.remove('idle');
        clearTimeout(this.idleTimer);
        if (this.running) this.idleTimer = setTimeout(() => this.stage.classList.add('idle'), kIdleMs);
    }

    // The touch controls' sound button says what is heard: on, off (turned
    // off here), or held back by the browser, where a tap turns it on.
    showSound() {
        const heard = this.sound.context !== null && !this.sound.muted;
        const button = $('touch-sound');
        button.textContent = heard ? 'Sound on' : 'Sound off';
        button.setAttribute('aria-pressed', String(heard));
    }

    toggleSound() {
        if (this.sound.heldBack()) {
            this.turnSoundOn();
            return;
        }
        this.sound.setMuted(!this.sound.muted);
        this.showSound();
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
        if (this.videos.busy) {
            $('video-status').textContent = 'The video is being made: cancel it to watch the show.';
            return;
        }
        this.running = true;
        this.overlay.hidden = true;
        $('run-end').hidden = true;
        $('run-share').hidden = true;
        $('run-command-line').hidden = true;
        $('run-video').hidden = true;
        this.messages.showStarts();
        this.wasGraphics = false;
        timings.startClicked = performance.now();
        timings.firstFrame = undefined;
        const wantsSound = this.settings.wantsSound();
        if (wantsSound) await this.sound.prepare(this.settings.rateHz());
        // The browser may keep the sound back (no gesture it trusts, a
        // policy): the show runs on without it, with a way to turn it on.
        $('sound-off').hidden = !(wantsSound && this.sound.heldBack());
        $('touch-sound').hidden = !wantsSound;
        this.showSound();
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
        if (mode === facts.videoModeGraphics) {
            this.wasGraphics = true;
            timings.graphicsMode = performance.now(); // the emulated retraces start here
        }
        this.screen.setMode(mode);
    }
    print(line) {
        if (this.screen.text.style.display !== 'none' && this.wasGraphics) this.screen.print(line);
        else this.message(line);
    }
    message(line) {
        this.messages.say(line);
    }

    // The link that shows this run again, frame for frame, and the command
    // that captures it: the run as it played, as the program wrote it. The
    // command's words each stay whole on a line.
    showRunLink(query, command) {
        const words = $('run-command');
        words.textContent = '';
        command.split(' ').forEach((word, i) => {
            if (i > 0) words.append(' ');
            const span = document.createElement('span');
            span.className = 'word';
            span.textContent = word;
            words.append(span);
        });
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
        this.videos.offer(query, this.files.all(), module);
        this.running = false;
        this.quitting = false;
        this.sound.stop();
        this.messages.showEnds();
        timings.ended = performance.now();
        this.module = null; // a start waits for the next instance
        $('touch-controls').hidden = true;
        $('sound-off').hidden = true;
        this.stage.classList.remove('idle');
        this.makeInstance()
            .then(() => {
                if (this.restartWanted) {
                    this.restartWanted = false;
                    this.start();
                } else {
                    this.showEnd();
                }
            })
            .catch((error) => this.failed(error));
    }

    // The end of the show comes first on the panel, with the focus, and is
    // said to a screen reader with the credits.
    showEnd() {
        this.overlay.classList.add('after');
        this.showOverlay(this.touch ? 'Tap Start to watch it again.' : 'Press Start, or a key, to watch it again.');
        $('run-end').hidden = false;
        this.overlay.scrollTop = 0;
        $('run-end-title').focus();
        const credits = this.screen.text.textContent.trim().replace(/\s*\n\s*/g, '. ');
        $('announcer').textContent = `The show has ended. ${credits ? `The credits: ${credits}. ` : ''}`;
    }

    // ---- dropped files

    // Puts the files of the next run into the waiting instance, or starts
    // the running presentation again with them.
    useFiles() {
        if (this.running) {
            this.restart();
        } else if (this.module) {
            for (const [name, bytes] of Object.entries(this.files.all()))
                this.module.FS.writeFile(`${kDataFolder}/${name}`, bytes);
        }
    }

    takeFiles(fileList) {
        this.files.take(fileList, this.module);
    }
}
