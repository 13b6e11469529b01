// The frame on screen as a PNG at the window's 4:3 shape, scaled sharply as
// the page shows it (whole multiples, then smoothly down), offered as a
// download named with the date and time.
import { facts, windowShape } from './programs.js';

// The size of the live program's screenshots: four times the frame's width.
const kShotScale = 4;

// `canvas` holds the frame; `module` is a program, for the window's shape;
// `say(line)` tells what became of it.
export function saveScreenshot(canvas, module, say) {
    const shape = windowShape(module, kShotScale);
    const wide = document.createElement('canvas');
    wide.width = shape.width;
    wide.height = facts.frameHeight * Math.ceil(shape.height / facts.frameHeight);
    const wideContext = wide.getContext('2d');
    wideContext.imageSmoothingEnabled = false;
    wideContext.drawImage(canvas, 0, 0, wide.width, wide.height);
    const shot = document.createElement('canvas');
    shot.width = shape.width;
    shot.height = shape.height;
    const context = shot.getContext('2d');
    context.imageSmoothingEnabled = true;
    context.imageSmoothingQuality = 'high';
    context.drawImage(wide, 0, 0, shot.width, shot.height);
    const now = new Date();
    const two = (n) => String(n).padStart(2, '0');
    const name =
        `vornitch-${now.getFullYear()}-${two(now.getMonth() + 1)}-${two(now.getDate())}-` +
        `${two(now.getHours())}-${two(now.getMinutes())}-${two(now.getSeconds())}.png`;
    shot.toBlob((blob) => {
        if (!blob) {
            say('vornitch: the screenshot could not be made');
            return;
        }
        const link = document.createElement('a');
        link.href = URL.createObjectURL(blob);
        link.download = name;
        document.body.appendChild(link);
        link.click();
        link.remove();
        setTimeout(() => URL.revokeObjectURL(link.href), 10000);
        say(`vornitch: the screenshot is a download: ${name}`);
    }, 'image/png');
}
