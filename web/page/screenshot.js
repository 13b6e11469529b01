// The frame on screen as a PNG at the window's 4:3 shape, scaled sharply as
// the page shows it (whole multiples, then smoothly down), offered as a
// download named with the date and time.
import { callProgram, facts, windowShape } from './programs.js';

// `canvas` holds the frame; `module` is a program, for the window's shape;
// `say(line)` tells what became of it.
export function saveScreenshot(canvas, module, say) {
    const shape = windowShape(module, facts.screenshotScale);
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
    // Named as the live program names its files (the program's own rule).
    const name = callProgram(
        module,
        'vornitch_page_screenshot_name',
        true,
        now.getFullYear(),
        now.getMonth() + 1,
        now.getDate(),
        now.getHours(),
        now.getMinutes(),
        now.getSeconds(),
    );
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
