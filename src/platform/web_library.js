// The page's side of web_host.h, linked into the web programs with
// --js-library. Each function hands over to the page's host object
// (Module.vornitchHost, given by web/vornitch-page.js), which owns the
// canvas, the text screen and the clock.
mergeInto(LibraryManager.library, {
    vornitch_web_now_ms: function () {
        return performance.now();
    },
    vornitch_web_wait_until: function (deadlineMs) {
        return Asyncify.handleSleep(function (wakeUp) {
            Module.vornitchHost.waitUntil(deadlineMs, wakeUp);
        });
    },
    vornitch_web_set_mode: function (mode) {
        Module.vornitchHost.setMode(mode);
    },
    vornitch_web_present: function (bytes) {
        Module.vornitchHost.present(bytes);
    },
    vornitch_web_ended: function (runQuery, captureCommand) {
        Module.vornitchHost.ended(UTF8ToString(runQuery), UTF8ToString(captureCommand));
    },
});
mergeInto(LibraryManager.library, {
    vornitch_web_capture_done: function (log, soundCrc, soundBytes, rateHz, channels, bitsPerSample) {
        Module.vornitchHost.captureDone(UTF8ToString(log), soundCrc >>> 0, soundBytes, {
            rateHz: rateHz,
            channels: channels,
            bitsPerSample: bitsPerSample,
        });
    },
    // The page may wake the capture at once (no return to the browser) or
    // after its encoder has caught up.
    vornitch_web_capture_picture: function (planes, bytes, firstFrame, copies) {
        return Asyncify.handleSleep(function (wakeUp) {
            Module.vornitchHost.capturePicture(planes, bytes, firstFrame, copies, wakeUp);
        });
    },
    vornitch_web_capture_sound: function (bytes, count) {
        Module.vornitchHost.captureSound(bytes, count);
    },
});
