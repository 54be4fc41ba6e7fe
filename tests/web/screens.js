// The canvas as a person sees it, against the native reader's snapshots.
// The canvas is cut out of a screenshot of the whole view at the device
// pixels the page gave it (an element's own screenshot is rounded to CSS
// pixels in some browsers, a pixel short at fractional ratios).
'use strict';

const { PNG } = require('pngjs');

// The mouse cursor, which snapshots never hold, may cover one square of
// this many screen pixels.
const CURSOR_SIZE = 16;

function decode(bytes) {
  const png = PNG.sync.read(bytes);
  return { width: png.width, height: png.height, data: png.data };
}

// The canvas's pixels: { width, height, data } in device pixels.
// `shotOptions`: what the browser's screenshot takes beyond the defaults.
async function canvasPixels(page, selector = '#canvas', shotOptions = {}) {
  const place = await page.evaluate((wanted) => {
    let canvas = document.querySelector(wanted);
    // An element's own canvas, in its shadow tree.
    if (canvas && canvas.shadowRoot) canvas = canvas.shadowRoot.querySelector('canvas');
    const box = canvas.getBoundingClientRect();
    return { left: box.left, top: box.top, width: canvas.width, height: canvas.height, ratio: devicePixelRatio };
  }, selector);
  const view = decode(await page.screenshot(shotOptions));
  const left = Math.round(place.left * place.ratio);
  const top = Math.round(place.top * place.ratio);
  const data = Buffer.alloc(place.width * place.height * 4);
  for (let y = 0; y < place.height; ++y) {
    const from = ((top + y) * view.width + left) * 4;
    view.data.copy(data, y * place.width * 4, from, from + place.width * 4);
  }
  return { width: place.width, height: place.height, data };
}

// '' when the canvas shows the snapshot, else what differs. Where the
// canvas is a whole multiple of the screen in both directions, every device
// pixel must be its screen pixel's colour (nothing blurred); otherwise the
// centre of every screen pixel's cell must be (the sharp scaling's linear
// fit blends only the edges of cells).
function differences(shot, snapshot) {
  const want = decode(snapshot);
  const fx = shot.width / want.width;
  const fy = shot.height / want.height;
  const whole = Number.isInteger(fx) && Number.isInteger(fy);
  let count = 0;
  let left = Infinity, top = Infinity, right = -1, bottom = -1;
  const differs = (sx, sy, x, y) => {
    const s = (sy * shot.width + sx) * 4;
    const w = (y * want.width + x) * 4;
    return shot.data[s] !== want.data[w] || shot.data[s + 1] !== want.data[w + 1] ||
      shot.data[s + 2] !== want.data[w + 2];
  };
  const note = (x, y) => {
    ++count;
    left = Math.min(left, x); right = Math.max(right, x);
    top = Math.min(top, y); bottom = Math.max(bottom, y);
  };
  if (whole) {
    for (let sy = 0; sy < shot.height; ++sy) {
      for (let sx = 0; sx < shot.width; ++sx) {
        const x = Math.floor(sx / fx), y = Math.floor(sy / fy);
        if (differs(sx, sy, x, y)) note(x, y);
      }
    }
  } else {
    for (let y = 0; y < want.height; ++y) {
      for (let x = 0; x < want.width; ++x) {
        if (differs(Math.floor((x + 0.5) * fx), Math.floor((y + 0.5) * fy), x, y)) note(x, y);
      }
    }
  }
  if (count === 0 || (right - left < CURSOR_SIZE && bottom - top < CURSOR_SIZE)) return '';
  return `${count} ${whole ? 'device' : 'screen'} pixels differ at ${fx}x${fy}, ` +
    `within screen pixels (${left},${top})-(${right},${bottom})`;
}

// True when any pixel is not black.
function lit({ data }) {
  for (let i = 0; i < data.length; i += 4 * 7) {
    if (data[i] || data[i + 1] || data[i + 2]) return true;
  }
  return false;
}

function encode({ width, height, data }) {
  const png = new PNG({ width, height });
  data.copy(png.data);
  return PNG.sync.write(png);
}

module.exports = { canvasPixels, differences, lit, encode, decode };
