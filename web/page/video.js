// After a run: the same run (as it played, and its data) saved as a video
// (run-video.js, loaded when asked for).
import { $, dataPreRun, kDataFolder, loadScript, programFile, windowShape } from './programs.js';

export class VideoOffer {
    constructor() {
        this.lastRun = null; // the run that ended last: { query, files, shape(scale) }
        this.busy = false;
        this.cancelled = false;
        this.url = '';
        this.made = null; // the last video made: { blob, name, facts }
    }
    // `files`: the data it ran on; `module`: a program, for the window's shape.
    offer(query, files, module) {
        if (query === '') return;
        this.lastRun = { query, files, shape: (scale) => windowShape(module, scale) };
        $('run-video').hidden = false;
        if (!this.busy) {
            $('video-status').textContent = '';
            $('video-offer').hidden = true;
        }
    }
    cancel() {
        this.cancelled = true;
        $('video-status').textContent = 'Cancelling\u2026';
    }
    progress(fraction) {
        const percent = Math.round(fraction * 100);
        const bar = $('video-bar');
        bar.setAttribute('aria-valuenow', String(percent));
        bar.setAttribute('aria-valuetext', `${percent} %`);
        $('video-bar-fill').style.width = `${percent}%`;
    }
    async save() {
        if (this.busy || !this.lastRun) return;
        this.busy = true;
        this.cancelled = false;
        const run = this.lastRun;
        const scale = Number($('video-size').value);
        const status = $('video-status');
        $('video-offer').hidden = true;
        $('video-progress').hidden = false;
        $('video-save').disabled = true;
        this.progress(0);
        status.textContent = 'Making the video\u2026';
        try {
            const scripts = [];
            if (typeof saveRunVideo === 'undefined') scripts.push('webm-writer.js', 'run-video.js');
            if (typeof createVornitchCapture === 'undefined') scripts.push('vornitch-capture.js');
            await Promise.all(scripts.map(loadScript));
            const program = {
                locateFile: (file, prefix) => prefix + programFile(file),
                preRun: dataPreRun(run.files),
                dataFolder: kDataFolder,
                shape: run.shape(scale),
            };
            const result = await saveRunVideo(
                run,
                program,
                scale,
                (f) => this.progress(f),
                () => this.cancelled,
            );
            this.progress(1);
            if (this.url) URL.revokeObjectURL(this.url);
            this.url = URL.createObjectURL(result.blob);
            this.made = result;
            const anchor = $('video-download');
            anchor.href = this.url;
            anchor.download = result.name;
            anchor.textContent = `Download ${result.name} (${(result.blob.size / 1e6).toFixed(1)} MB)`;
            $('video-offer').hidden = false;
            const f = result.facts;
            const runSeconds = f.durationMs / 1000;
            status.textContent =
                `Made in ${f.seconds.toFixed(1)} s for ${runSeconds.toFixed(1)} s of the run ` +
                `(${(f.seconds / runSeconds).toFixed(2)} \u00d7 its length): ${f.width} \u00d7 ${f.height}, ` +
                `${f.videoCodec.split('.')[0]}${f.audioCodec ? ` with ${f.audioCodec.split('.')[0]}` : ', no sound'}.`;
        } catch (error) {
            status.textContent =
                error.name === 'CancelledError'
                    ? 'Cancelled: no video.'
                    : `The video could not be made: ${error.message || error}`;
        } finally {
            this.busy = false;
            $('video-progress').hidden = true;
            $('video-save').disabled = false;
        }
    }
}
