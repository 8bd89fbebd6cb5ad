// Browsers start an audio context suspended and let it play only after a
// gesture on the page. SDL 2.26's Web Audio driver hands its context to
// emscripten's autoResumeAudioContext, which this emscripten (3.1.6) does not
// have yet: resume the context on the first tap, click or key.
function autoResumeAudioContext(ctx) {
  ['pointerdown', 'touchstart', 'mousedown', 'keydown'].forEach(function (type) {
    document.addEventListener(type, function () {
      if (ctx.state !== 'running') ctx.resume();
    }, {once: true, capture: true});
  });
}
