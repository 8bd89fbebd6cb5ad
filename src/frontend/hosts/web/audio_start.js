// Browsers start an audio context suspended and let it play only after a
// gesture on the page. SDL 2.26's Web Audio driver hands its context to
// emscripten's autoResumeAudioContext, which this emscripten (3.1.6) does not
// have yet: resume the context on the player's gesture.
//
// Only some events count as that gesture: the end of a touch (pointerup,
// touchend), a click, a mouse button or a key. The start of a touch
// (pointerdown, touchstart) does not, and a resume then is refused, so the
// listeners stay: any later gesture starts the sound too, also after the
// browser has interrupted it (a phone call on iOS).
function autoResumeAudioContext(ctx) {
  ['pointerup', 'touchend', 'click', 'mousedown', 'keydown'].forEach(function (type) {
    document.addEventListener(type, function () {
      if (ctx.state !== 'running') ctx.resume();
    }, {capture: true, passive: true});
  });
}
