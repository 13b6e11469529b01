// The visitor's input: the keys, the pointer and the page's buttons, each
// handed to the page (page.js). Only the Start button starts the show, and
// the picture, once the show is on, is a key for it: a click or a tap
// anywhere else on the panel does nothing.

// What does not start the show or reach it: moving the focus, the keys
// that change nothing, and a control's own keys while it has the focus.
const kNavigationKeys = [
    'Tab',
    'Escape',
    'ArrowUp',
    'ArrowDown',
    'ArrowLeft',
    'ArrowRight',
    'PageUp',
    'PageDown',
    'Home',
    'End',
];
const kIgnoredKeys = [
    'Control',
    'Shift',
    'Alt',
    'Meta',
    'CapsLock',
    'NumLock',
    'ScrollLock',
    'AltGraph',
    'OS',
    'Dead',
    'Unidentified',
];
const kControlKeys = ['Enter', ' ', 'Spacebar', 'Tab'];
const kControls = 'button, a, input, select, textarea, summary, label, [tabindex]';

function isControl(target) {
    return Boolean(target && target.closest && target.closest(kControls));
}

function onKey(page, event) {
    const key = event.key;
    page.active();
    if (key === 'F11' || (key === 'Enter' && event.altKey)) {
        event.preventDefault();
        if (!event.repeat) page.toggleFullscreen();
        return;
    }
    if (key === 'F12') {
        event.preventDefault();
        if (!event.repeat && page.running) page.saveScreenshot();
        return;
    }
    if (kIgnoredKeys.includes(key) || (kNavigationKeys.includes(key) && !page.running)) return;
    if (key === 'Tab') return;
    // Enter and Space on a control act on that control alone.
    if (isControl(event.target) && kControlKeys.includes(key)) return;
    if (event.ctrlKey || event.metaKey || event.altKey) return;
    event.preventDefault();
    // A key held down repeats: only its first press counts, so the key
    // that starts the show never reaches it.
    if (event.repeat) return;
    if (!page.running) page.start();
    else page.pressKey();
}

// `buttons`: each button's id with what its click does. Each acts on its own
// click alone (the click does not go on to the stage).
export function listen(page, stage, buttons) {
    window.addEventListener('keydown', (event) => onKey(page, event));
    // A click or a tap on the picture while the show runs is a key; on the
    // panel, or before the show, it is nothing.
    stage.addEventListener('click', (event) => {
        if (isControl(event.target) || !page.running || event.target.closest('#overlay')) return;
        page.pressKey();
    });
    stage.addEventListener('pointerdown', (event) => {
        if (event.pointerType === 'touch' && !page.touch) page.setTouch(true);
        page.active();
    });
    stage.addEventListener('pointermove', () => page.active());
    for (const [id, action] of Object.entries(buttons)) {
        document.getElementById(id).addEventListener('click', (event) => {
            event.stopPropagation();
            action();
        });
    }
    stage.addEventListener('dragover', (event) => {
        event.preventDefault();
        stage.classList.add('dragging');
    });
    stage.addEventListener('dragleave', () => stage.classList.remove('dragging'));
    stage.addEventListener('drop', (event) => {
        event.preventDefault();
        stage.classList.remove('dragging');
        page.takeFiles(event.dataTransfer.files);
    });
}
