// The emulated display on the page: display memory drawn on the canvas at
// every refresh of the browser, the text screen, and the frame on view as a
// screenshot.
import { $, facts } from './programs.js';
import { timings } from './timings.js';

const kFrameWidth = facts.frameWidth;
const kFrameHeight = facts.frameHeight;

// Each 5:6:5 pixel's RGBA as the canvas takes it, from the program, which
// widens the channels as every picture it writes.
function colourTable(module) {
    const pointer = module._vornitch_page_colour_table();
    return new Uint32Array(module.HEAPU8.buffer, pointer, 65536).slice();
}

// The frame goes to a canvas of its own size, and from there, scaled, to the one
// on view: first by whole multiples across and down to at least the size
// shown (each emulated pixel the same whole number of device pixels, so all
// are alike), then smoothly down to that size by the browser. Sharp pixels
// at any window size, the 1.2 pixel aspect of the 4:3 screen included.
export class ScreenView {
    constructor() {
        this.canvas = $('screen');
        this.context = this.canvas.getContext('2d', { alpha: false });
        this.image = this.context.createImageData(kFrameWidth, kFrameHeight);
        this.rgba = new Uint32Array(this.image.data.buffer);
        this.colours = null;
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
        const graphics = mode === facts.videoModeGraphics;
        this.view.style.display = graphics ? 'block' : 'none';
        this.text.style.display = graphics ? 'none' : 'block';
        this.text.textContent = '';
    }
    // Display memory is complete whenever the page runs: the program only
    // returns to the browser between presents.
    present(module, pointer) {
        this.module = module;
        this.pointer = pointer;
        if (!this.colours) this.colours = colourTable(module);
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
