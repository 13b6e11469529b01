// index.html?capture&seed=N[&key-at=K]...: the capture program
// (vornitch-capture.js) runs on its virtual clock and puts its log into
// <pre id="capture-log">, then the title says "capture done".
import { $, dataPreRun, fetchDefaultData, kDataFolder, lineOf, loadScript, programFile } from './programs.js';
import { timings } from './timings.js';

export async function runCapture() {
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
