// The page's own settings, kept in the browser for the next visit: how the
// reader's screen is enlarged, as QUIRE_SCALING chooses in the window.
(function (exports) {
  'use strict';

  const SCALING_KEY = 'quire.scaling';
  // Value, then the words the page shows for it.
  const SCALINGS = [
    ['sharp', 'Sharp'],
    ['integer', 'Whole multiples only'],
    ['smooth', 'Smooth'],
  ];

  function scaling() {
    let kept = null;
    try {
      kept = localStorage.getItem(SCALING_KEY);
    } catch (error) {
      // Storage turned off: the default, every visit.
    }
    return SCALINGS.some(([value]) => value === kept) ? kept : 'sharp';
  }

  function keepScaling(value) {
    try {
      localStorage.setItem(SCALING_KEY, value);
    } catch (error) {
      // Not kept; it still holds for this visit.
    }
  }

  // Fills a <select> with the choices and calls onChange(value) when the
  // person picks another, which is kept.
  function bindScaling(select, onChange) {
    for (const [value, words] of SCALINGS) select.add(new Option(words, value));
    select.value = scaling();
    select.addEventListener('change', () => {
      keepScaling(select.value);
      onChange(select.value);
    });
  }

  exports.scaling = scaling;
  exports.bindScaling = bindScaling;
})(globalThis.QuireSettings = {});
