// Takes the largest picture out of an icon file whose pictures are PNG (the
// one vornitch-assets --icon writes) and writes it as a PNG file.
//   node icon_png.mjs ICON.ico OUT.png
import fs from 'node:fs';

const [iconFile, outFile] = process.argv.slice(2);
const ico = fs.readFileSync(iconFile);
const fail = (why) => {
    console.error(`icon_png: ${iconFile}: ${why}`);
    process.exit(1);
};
if (ico.length < 6 || ico.readUInt16LE(0) !== 0 || ico.readUInt16LE(2) !== 1) fail('not an icon file');
const count = ico.readUInt16LE(4);
if (6 + 16 * count > ico.length) fail('its directory is cut short');
let best = null;
for (let i = 0; i < count; ++i) {
    const at = 6 + 16 * i;
    const side = ico[at] === 0 ? 256 : ico[at];
    const size = ico.readUInt32LE(at + 8);
    const offset = ico.readUInt32LE(at + 12);
    if (offset + size > ico.length) fail(`picture ${i} lies outside the file`);
    if (!best || side > best.side) best = { side, size, offset };
}
if (!best) fail('it holds no picture');
const png = ico.subarray(best.offset, best.offset + best.size);
if (png.toString('latin1', 1, 4) !== 'PNG') fail('its largest picture is not a PNG');
fs.writeFileSync(outFile, png);
