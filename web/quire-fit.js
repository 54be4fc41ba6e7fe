// The canvas laid out in whole device pixels: the largest 4:3 box that fits
// the room it is given, its size and place counted in the screen's own
// pixels and only then turned into CSS pixels (device pixels divided by the
// device pixel ratio). A size in CSS pixels alone, such as 100vw, comes out
// as 1279.98 pixels at times, and a drawing buffer cut to 1279 is no whole
// multiple of the reader's screen: every pixel of it blurs.
(function (exports) {
  'use strict';

  // The box for a room of roomWidth x roomHeight CSS pixels at `ratio`
  // device pixels to the CSS pixel: { width, height } in device pixels and
  // { left, top } where it starts, in device pixels from the room's corner.
  function boxFor(roomWidth, roomHeight, ratio) {
    const room = { width: Math.floor(roomWidth * ratio + 1e-6), height: Math.floor(roomHeight * ratio + 1e-6) };
    const width = Math.max(1, Math.min(room.width, Math.floor(room.height * 4 / 3)));
    const height = Math.max(1, Math.min(room.height, Math.floor(width * 3 / 4)));
    return {
      width, height,
      left: Math.floor((room.width - width) / 2),
      top: Math.floor((room.height - height) / 2),
    };
  }

  // Lays `canvas` out in the room of `container` (a box in the page whose
  // own corner lies on a device pixel, or `offset` says how far off it is,
  // in CSS pixels). The drawing buffer gets the box's device pixels; the
  // reader, once it runs, keeps it so and is told to draw again.
  function fit(canvas, container, offset = { x: 0, y: 0 }) {
    const ratio = window.devicePixelRatio || 1;
    const room = container.getBoundingClientRect();
    const box = boxFor(room.width, room.height, ratio);
    const style = canvas.style;
    style.width = `${box.width / ratio}px`;
    style.height = `${box.height / ratio}px`;
    style.left = `${box.left / ratio + offset.x}px`;
    style.top = `${box.top / ratio + offset.y}px`;
    if (canvas.width !== box.width) canvas.width = box.width;
    if (canvas.height !== box.height) canvas.height = box.height;
    return box;
  }

  // How far the corner of `element` lies from the nearest device pixel, in
  // CSS pixels, negated: what moves a box placed at it onto whole pixels.
  function snapOffset(element) {
    const ratio = window.devicePixelRatio || 1;
    const corner = element.getBoundingClientRect();
    return {
      x: (Math.round(corner.left * ratio) - corner.left * ratio) / ratio,
      y: (Math.round(corner.top * ratio) - corner.top * ratio) / ratio,
    };
  }

  // Calls `relayout` whenever the container's size, the window's size or
  // the device pixel ratio (the browser's zoom, another screen) changes.
  function watch(container, relayout) {
    new ResizeObserver(() => relayout()).observe(container);
    let ratioQuery = null;
    const watchRatio = () => {
      if (ratioQuery) ratioQuery.removeEventListener('change', onRatio);
      ratioQuery = matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`);
      ratioQuery.addEventListener('change', onRatio);
    };
    function onRatio() {
      watchRatio();
      relayout();
    }
    watchRatio();
  }

  exports.boxFor = boxFor;
  exports.fit = fit;
  exports.snapOffset = snapOffset;
  exports.watch = watch;
})(typeof module === 'object' && module.exports ? module.exports : (globalThis.QuireFit = {}));
