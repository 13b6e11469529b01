// ESLint's rules for the page's JavaScript (scripts/check-format.sh runs it): the
// recommended ones, with each file's globals. The page's scripts are classic ones sharing
// the window's globals; the tests and the icon tool are node modules; the emscripten
// libraries are merged into the programs' own JavaScript.
import js from '@eslint/js';
import globals from 'globals';

export default [
    js.configs.recommended,
    {
        linterOptions: { reportUnusedDisableDirectives: 'error' },
        rules: {
            'no-unused-vars': ['error', { args: 'none', caughtErrors: 'none' }],
            'eqeqeq': ['error', 'always'],
            'prefer-const': 'error',
            'no-var': 'error',
        },
    },
    {
        files: ['web/*.js'],
        languageOptions: {
            sourceType: 'script',
            globals: { ...globals.browser, vornitchFacts: 'readonly' },
        },
    },
    // What the page's scripts and the programs' own JavaScript define for each other.
    {
        files: ['web/run-video.js'],
        languageOptions: { globals: { WebmWriter: 'readonly', createVornitchCapture: 'readonly' } },
    },
    { files: ['web/webm-writer.js'], languageOptions: { globals: { module: 'readonly' } } },
    {
        files: ['web/page/**/*.js'],
        languageOptions: {
            sourceType: 'module',
            globals: {
                ...globals.browser,
                vornitchFacts: 'readonly',
                createVornitch: 'readonly',
                createVornitchCapture: 'readonly',
                saveRunVideo: 'readonly',
            },
        },
    },
    {
        files: ['web/service-worker.js'],
        languageOptions: { sourceType: 'script', globals: { ...globals.serviceworker } },
    },
    {
        // The tests are node's, and hand functions to the browser to run there.
        files: ['web/**/*.mjs'],
        languageOptions: { sourceType: 'module', globals: { ...globals.node, ...globals.browser } },
    },
    {
        files: ['src/**/*.js'],
        languageOptions: {
            sourceType: 'script',
            globals: {
                ...globals.browser,
                mergeInto: 'readonly',
                LibraryManager: 'readonly',
                Module: 'readonly',
                Asyncify: 'readonly',
                UTF8ToString: 'readonly',
                HEAPU8: 'readonly',
                stringToUTF8: 'readonly',
            },
        },
    },
];
