// The sound settings panel: the program's own setup rows (names, values,
// steps and defaults all come from it), remembered in the browser. Each row
// is its name, a lower and a higher button and the value between them; a
// change updates the values in place, so the focus stays where it was.
//
// Calm is the default where the browser asks for less motion: the panel
// starts with it on until the visitor has chosen, "Default settings" keeps
// it on, and a link that asks for the presentation as made does not turn it
// off unasked: the panel says so, and one click turns it off.
import { $, callProgram } from './programs.js';

const kSettingsKey = 'vornitch.sound';
const kCalmOn = 'calm=yes';
const kCalmOff = 'calm=no';

function lessMotion() {
    return Boolean(window.matchMedia && window.matchMedia('(prefers-reduced-motion: reduce)').matches);
}

export class SettingsPanel {
    // `messages` (messages.js) says what the address asks for that cannot be taken.
    constructor(messages) {
        this.messages = messages;
        this.table = $('settings');
        this.module = null;
        this.text = ''; // the choices, as the program writes and reads them
        this.outputs = [];
        this.linkExact = false; // a link asked for calm off, and the panel kept it on
        this.linkExactTaken = false; // the visitor took it: for this visit, every run
        $('link-exact').addEventListener('click', (event) => {
            event.stopPropagation();
            this.takeLinkExact();
        });
    }
    attach(module) {
        this.module = module;
        let saved;
        try {
            saved = localStorage.getItem(kSettingsKey) || '';
        } catch (error) {
            saved = '';
        }
        const take = (text, more) => callProgram(module, 'vornitch_setup_take', true, text, more);
        let text = take('', saved);
        const reduce = lessMotion();
        if (reduce && !saved.split('\n').some((line) => line.startsWith('calm='))) text = take(text, kCalmOn);
        // Settings in the page's address (a link to a run) come on top, for
        // this visit: they are remembered only once changed here. What it
        // asks for that cannot be taken is said beside the settings.
        let link = '';
        const said = this.messages.collect(() => {
            link = callProgram(module, 'vornitch_page_link_settings', true, location.search);
        });
        const lines = link.split('\n').filter((line) => line !== '');
        const exact = reduce && lines.includes(kCalmOff) && !this.linkExactTaken;
        text = take(text, lines.filter((line) => !exact || line !== kCalmOff).join('\n'));
        this.text = text;
        this.linkExact = exact && this.calmOn();
        this.showAddressNote(said);
        this.build();
    }
    showAddressNote(said) {
        const note = $('address-note');
        $('address-problems').textContent = said.join('\n');
        $('address-problems').hidden = said.length === 0;
        $('address-exact').hidden = !this.linkExact;
        note.hidden = said.length === 0 && !this.linkExact;
    }
    // The link's calm=no, taken at the visitor's click: for this visit only.
    takeLinkExact() {
        this.text = callProgram(this.module, 'vornitch_setup_take', true, this.text, kCalmOff);
        this.linkExact = false;
        this.linkExactTaken = true;
        $('address-exact').hidden = true;
        $('address-note').hidden = $('address-problems').hidden;
        this.update();
    }
    save() {
        try {
            localStorage.setItem(kSettingsKey, this.text);
        } catch (error) {
            // Storage may be off; the settings then last for this page only.
        }
    }
    change(row, direction) {
        this.text = callProgram(this.module, 'vornitch_setup_change', true, this.text, row, direction);
        this.save();
        this.update();
    }
    defaults() {
        this.text = callProgram(this.module, 'vornitch_setup_defaults', true);
        if (lessMotion()) this.text = callProgram(this.module, 'vornitch_setup_take', true, this.text, kCalmOn);
        this.save();
        this.update();
    }
    calmOn() {
        return this.text.split('\n').includes(kCalmOn);
    }
    // The run the address describes, with these choices, as --run takes it
    // (the seed the page picked where the address has none).
    runQuery(linkQuery, seed) {
        return callProgram(this.module, 'vornitch_page_run', true, this.text, linkQuery, seed);
    }
    // The row's name in words (the name the remembered settings use).
    rowName(row) {
        const m = this.module;
        return m.UTF8ToString(m._vornitch_setup_name(row));
    }
    build() {
        const m = this.module;
        this.table.textContent = '';
        this.outputs = [];
        const rows = m._vornitch_setup_row_count();
        for (let i = 0; i < rows; ++i) {
            const row = m._vornitch_setup_row(i);
            const name = this.rowName(row);
            const tr = document.createElement('tr');
            const label = document.createElement('th');
            label.scope = 'row';
            label.id = `setting-${i}`;
            label.textContent = name;
            const button = (text, words, direction) => {
                const b = document.createElement('button');
                b.type = 'button';
                b.textContent = text;
                b.setAttribute('aria-label', `${name}: ${words}`);
                b.addEventListener('click', (event) => {
                    event.stopPropagation();
                    this.change(row, direction);
                });
                return b;
            };
            const value = document.createElement('output');
            value.setAttribute('aria-labelledby', label.id);
            value.setAttribute('aria-live', 'polite');
            this.outputs.push({ row, value });
            const cell = document.createElement('td');
            cell.append(button('\u25c0', 'lower', -1), value, button('\u25b6', 'higher', 1));
            tr.append(label, cell);
            this.table.appendChild(tr);
        }
        this.update();
    }
    update() {
        const m = this.module;
        for (const { row, value } of this.outputs)
            value.textContent = callProgram(m, 'vornitch_setup_value', true, this.text, row);
    }
    rateHz() {
        return callProgram(this.module, 'vornitch_setup_rate_hz', false, this.text);
    }
    wantsSound() {
        return callProgram(this.module, 'vornitch_setup_wants_sound', false, this.text) !== 0;
    }
}
