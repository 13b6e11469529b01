// Data files dropped on the page: each checked by the program when it is
// dropped, with the others it would run with, and used only if it passes.
// The panel lists the files in use, with a way back to the default data.
import { $, callProgram, kDataFiles } from './programs.js';

export class DroppedFiles {
    // `say(line)` tells what became of a file; `use()` puts the files of the
    // next run in place (page.js).
    constructor(say, use) {
        this.say = say;
        this.use = use;
        this.defaults = {};
        this.own = {};
    }
    // The files of the next run: the default data, with the visitor's over it.
    all() {
        return Object.assign({}, this.defaults, this.own);
    }
    show() {
        const names = Object.keys(this.own).sort();
        $('own-files').hidden = names.length === 0;
        $('own-files-list').textContent = `In use: your ${names.join(', ')}.`;
    }
    useDefaultData() {
        this.own = {};
        this.show();
        this.use();
    }
    // `module` is the program that checks them.
    take(fileList, module) {
        const reads = [];
        for (const file of fileList) {
            const name = file.name.toLowerCase();
            if (!kDataFiles.includes(name)) {
                this.say(`vornitch: ${file.name} is not one of ${kDataFiles.join(', ')}; it is not used`);
                continue;
            }
            reads.push(file.arrayBuffer().then((buffer) => ({ name, bytes: new Uint8Array(buffer) })));
        }
        if (reads.length === 0) return;
        Promise.all(reads)
            .then((dropped) => {
                const files = this.all();
                for (const { name, bytes } of dropped) files[name] = bytes;
                // Each is checked with the others it would run with; one that
                // does not pass is named with what is wrong, and not used.
                let taken = 0;
                for (const { name, bytes } of dropped) {
                    const problem = this.check(module, name, files);
                    if (problem) {
                        this.say(problem);
                        continue;
                    }
                    this.own[name] = bytes;
                    ++taken;
                }
                if (taken > 0) {
                    this.show();
                    this.use();
                }
            })
            .catch((error) => this.say(`vornitch: a dropped file could not be read: ${error.message || error}`));
    }
    // The program's own check of one data file among the others: empty
    // when it passes, else its one-line message.
    check(module, name, files) {
        if (!module || !module._vornitch_web_check_file) return '';
        return callProgram(
            module,
            'vornitch_web_check_file',
            true,
            name,
            ...kDataFiles.map((n) => files[n] || new Uint8Array(0)),
        );
    }
}
