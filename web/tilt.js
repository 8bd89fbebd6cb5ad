// Tilt steering for phones and tablets, an option of the page (off by
// default, kept in localStorage). Turned on, the phone turned like a steering
// wheel holds the Left or Right steering key (a, d) as a keyboard would, so
// the program needs nothing of its own for it. The angle is measured from how
// the phone is held when the level starts (or the option is turned on), with
// a dead zone around it; a side once held lets go only nearer the centre
// (hysteresis), so a shaking hand does not flicker the wheels.
'use strict';
(function () {
  const DEAD_ZONE = 6;  // degrees either side of the calibrated hold
  const LET_GO = 3;     // degrees: a held side is released inside this
  const KEYS = {'-1': {key: 'a', code: 'KeyA', keyCode: 65}, '1': {key: 'd', code: 'KeyD', keyCode: 68}};

  // Degrees of turn to the right from a deviceorientation event, for the way
  // the screen is turned (0 upright, 90 or 270 on its side).
  function tiltOf(event, screenAngle) {
    if (screenAngle === 90) return event.beta;
    if (screenAngle === 270 || screenAngle === -90) return -event.beta;
    return event.gamma;
  }

  // The steering a tilt asks for: -1 left, 0 straight, 1 right.
  class TiltSteering {
    constructor() {
      this.neutral = null;
      this.side = 0;
    }
    calibrate() {
      this.neutral = null;
    }
    update(tilt) {
      if (typeof tilt !== 'number' || Number.isNaN(tilt)) return this.side;
      if (this.neutral === null) this.neutral = tilt;
      const turn = tilt - this.neutral;
      if (turn > DEAD_ZONE) this.side = 1;
      else if (turn < -DEAD_ZONE) this.side = -1;
      else if (Math.abs(turn) < LET_GO) this.side = 0;
      return this.side;
    }
  }

  // A key event as SDL reads it: it maps keys by the legacy keyCode, which a
  // constructed KeyboardEvent leaves at 0.
  function sendKey(side, down) {
    const k = KEYS[String(side)];
    const event = new KeyboardEvent(down ? 'keydown' : 'keyup', {key: k.key, code: k.code, bubbles: true});
    Object.defineProperty(event, 'keyCode', {get: () => k.keyCode});
    Object.defineProperty(event, 'which', {get: () => k.keyCode});
    window.dispatchEvent(event);
  }

  const steering = new TiltSteering();
  let held = 0;
  let listening = false;
  function hold(side) {
    if (side === held) return;
    if (held) sendKey(held, false);
    if (side) sendKey(side, true);
    held = side;
  }
  function onOrientation(event) {
    const angle = (screen.orientation && screen.orientation.angle) || window.orientation || 0;
    hold(steering.update(tiltOf(event, angle)));
  }
  function listen(on) {
    if (on === listening) return;
    listening = on;
    if (on) window.addEventListener('deviceorientation', onOrientation);
    else window.removeEventListener('deviceorientation', onOrientation);
    if (!on) hold(0);
  }

  const stored = () => localStorage.getItem('carmech.tilt') === 'on';
  window.carmechTilt = {
    TiltSteering,
    tiltOf,
    get enabled() {
      return stored();
    },
    get side() {
      return held;
    },
    // Turns the option on (asking for the motion permission where the
    // browser requires it; this must run in a tap's handler) or off.
    async set(on) {
      if (on && typeof DeviceOrientationEvent !== 'undefined' &&
          typeof DeviceOrientationEvent.requestPermission === 'function') {
        const answer = await DeviceOrientationEvent.requestPermission().catch(() => 'denied');
        if (answer !== 'granted') return false;
      }
      localStorage.setItem('carmech.tilt', on ? 'on' : 'off');
      steering.calibrate();
      listen(on && this.driving);
      return true;
    },
    // The page says when a level is being driven: tilt steers only then, and
    // each new drive is calibrated to how the phone is held at its start.
    driving: false,
    setDriving(on) {
      if (on && !this.driving) steering.calibrate();
      this.driving = on;
      listen(on && stored());
    },
    // A hidden page lets go of the wheel.
    pause() {
      listen(false);
    },
  };
})();
