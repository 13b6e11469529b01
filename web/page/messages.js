// What the programs and the page say, each in its place: on the panel, in
// its list (#messages); while the show runs, also in a strip at the top of
// the picture (#show-messages), clear of the controls. A line the system
// has in its own words keeps them, with plain words beside it.
import { $ } from './programs.js';

// The music's own console lines ("could not init" and the others), in plain words.
const kPlainWords = {
    'could not init': 'the sound could not start; the show goes on without it',
    'could not open': 'the song file could not be opened; the show goes on without music',
    'could not load': 'the song could not be read; the show goes on without music',
    'could not upload': 'the song could not be handed to the player; the show goes on without music',
    'could not play': 'the song could not be played; the show goes on without music',
};

function lineElement(line) {
    const element = document.createElement('span');
    element.className = 'line';
    element.textContent = line;
    const plain = kPlainWords[line.trim()];
    if (plain) {
        const words = document.createElement('span');
        words.className = 'plain';
        words.textContent = ` (${plain})`;
        element.append(words);
    }
    element.append('\n');
    return element;
}

export class Messages {
    constructor() {
        this.list = $('messages');
        this.strip = $('show-messages');
        this.collected = null;
    }
    say(line) {
        if (this.collected) {
            this.collected.push(line);
            return;
        }
        this.list.append(lineElement(line));
        this.list.hidden = false;
        if (this.strip.dataset.showing === 'yes') {
            this.strip.append(lineElement(line));
            this.strip.hidden = false;
        }
    }
    // The lines said while `call` runs, instead of said.
    collect(call) {
        this.collected = [];
        try {
            call();
            return this.collected;
        } finally {
            this.collected = null;
        }
    }
    // A show starts: the list starts anew, and the strip shows what it says.
    showStarts() {
        this.list.textContent = '';
        this.list.hidden = true;
        this.strip.textContent = '';
        this.strip.dataset.showing = 'yes';
    }
    // The show ended: what it said stays in the list, on the panel.
    showEnds() {
        this.strip.textContent = '';
        this.strip.hidden = true;
        this.strip.dataset.showing = 'no';
    }
}
