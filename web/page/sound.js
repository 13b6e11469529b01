// The page's sound: the program's mixer played through Web Audio.

// The program's sound on Web Audio: it mixes ahead in its own format, the
// page schedules each block at its exact place on the audio clock, and the
// program asks where playback is as heard (the output's timestamp).
export class SoundOutput {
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
