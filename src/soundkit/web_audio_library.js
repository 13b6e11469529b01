// The page's side of web_audio_output.cpp, linked into the web program with
// --js-library; Module.vornitchHost (web/vornitch-page.js) owns the audio
// context.
mergeInto(LibraryManager.library, {
    vornitch_web_audio_available: function () {
        return Module.vornitchHost.audioAvailable() ? 1 : 0;
    },
    // The page says why it refused; the program reports it.
    vornitch_web_audio_open: function (rateHz, channels, sixteenBit, aheadSeconds, blockFrames, reason, reasonBytes) {
        const refusal = Module.vornitchHost.audioOpen(rateHz, channels, sixteenBit, aheadSeconds, blockFrames);
        if (!refusal) return 1;
        stringToUTF8(refusal, reason, reasonBytes);
        return 0;
    },
    // The page pulls from `session` until the stop, handing it back with each
    // call of _vornitch_web_audio_mix.
    vornitch_web_audio_start: function (session) {
        Module.vornitchHost.audioStart(session);
    },
    vornitch_web_audio_stop: function () {
        Module.vornitchHost.audioStop();
    },
    vornitch_web_audio_heard_frame: function () {
        return Module.vornitchHost.audioHeardFrame();
    },
});
