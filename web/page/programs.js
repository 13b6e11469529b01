// The programs and their data: which build this browser runs, loading
// them, the data files put into their file system, and calls into them.

// The facts shared with the programs come from vornitch-facts.js, which the build makes.
export const facts = vornitchFacts;
export const kDataFiles = facts.dataFiles;
// The folder of the program's file system the data files are put into
// before it runs; the program is told it with --data.
export const kDataFolder = '/data';

// A browser without WebAssembly's SIMD (or ?plain) gets the programs built
// without it: the same bits, a little slower.
const kSimdProbe = new Uint8Array([
    0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 10, 1, 8, 0, 65, 0, 253, 15, 253, 98, 11,
]);
export const plainPrograms = new URLSearchParams(location.search).has('plain') || !WebAssembly.validate(kSimdProbe);

export function programFile(name) {
    return plainPrograms ? name.replace(/\.wasm$/, '-plain.wasm') : name;
}

export function $(id) {
    return document.getElementById(id);
}

export function loadScript(src) {
    return new Promise((resolve, reject) => {
        const script = document.createElement('script');
        script.src = src;
        script.onload = resolve;
        script.onerror = () => reject(new Error(`${src} did not load`));
        document.head.appendChild(script);
    });
}

// The default data next to the page; a file the server does not have is
// left out, and the program says so as it would on the desktop.
export async function fetchDefaultData() {
    const files = {};
    await Promise.all(
        kDataFiles.map(async (name) => {
            const response = await fetch(`data/${name}`);
            if (response.ok) files[name] = new Uint8Array(await response.arrayBuffer());
        }),
    );
    return files;
}

export function dataPreRun(files) {
    return (module) => {
        module.FS.mkdir(kDataFolder);
        for (const [name, bytes] of Object.entries(files)) module.FS.writeFile(`${kDataFolder}/${name}`, bytes);
    };
}

// Compiled while it downloads; a server that does not call it
// application/wasm gets it compiled once it is all there.
export async function compileProgram(url) {
    if (WebAssembly.compileStreaming) {
        try {
            return await WebAssembly.compileStreaming(fetch(url));
        } catch (error) {
            // Compiled from the bytes below.
        }
    }
    const response = await fetch(url);
    if (!response.ok) throw new Error(`${url} did not load`);
    return WebAssembly.compile(await response.arrayBuffer());
}

// One line of the program's output: drops the "\r" of its "\r\n" ends.
export function lineOf(text) {
    return text.replace(/\r$/, '');
}

// Calls the program's function `name` with `args` and gives back its
// number, or its text when `text`. A string is copied into the program's
// memory as C text, a Uint8Array as its pointer and its length; both are
// freed after. Called straight, not through ccall, which holds up any call
// made while the presentation is asleep in one of its waits (Asyncify):
// these functions never wait.
export function callProgram(module, name, text, ...args) {
    const copies = [];
    const copy = (bytes) => {
        const pointer = module._malloc(Math.max(1, bytes.length));
        module.HEAPU8.set(bytes, pointer);
        copies.push(pointer);
        return pointer;
    };
    const values = args.flatMap((arg) => {
        if (typeof arg === 'string') return [copy(new TextEncoder().encode(`${arg}\0`))];
        if (arg instanceof Uint8Array) return [copy(arg), arg.length];
        return [arg];
    });
    try {
        const result = module[`_${name}`](...values);
        return text ? module.UTF8ToString(result) : result;
    } finally {
        for (const pointer of copies) module._free(pointer);
    }
}

// The window's 4:3 picture at `scale` times the frame's width, as the
// capture writes it (the program's own windowShape).
export function windowShape(module, scale) {
    return { width: module._vornitch_page_window_width(scale), height: module._vornitch_page_window_height(scale) };
}
