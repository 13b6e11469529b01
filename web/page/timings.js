// When the page reached each step (window.vornitchTimings, read by the
// tests and the figures): start, ready, startClicked, graphicsMode,
// firstFrame, ended; captureDone in the capture mode.
export const timings = { start: performance.now() };
window.vornitchTimings = timings;
