// Full screen by the browser's own API, for the page's stage or an embedded
// issue: F11 and Alt+Enter (the window's keys) or a button ask for it, in
// the handler of the person's own key or click, which is what a browser
// grants it to. A refusal is said in the page, never left to reject
// unheard.
(function (exports) {
  'use strict';

  // F11, or Alt+Enter, with nothing else held.
  function isToggleKey(event) {
    if (event.ctrlKey || event.metaKey || event.shiftKey) return false;
    return (event.key === 'F11' && !event.altKey) || (event.key === 'Enter' && event.altKey);
  }

  // Into full screen with `element`, or out of it when something is full
  // screen; onRefused(text) when the browser says no.
  function toggle(element, onRefused) {
    const refused = (error) => onRefused(`Full screen was refused: ${(error && error.message) || error}`);
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(refused);
    } else if (element.requestFullscreen) {
      element.requestFullscreen({ navigationUI: 'hide' }).catch(refused);
    } else {
      onRefused('This browser shows nothing full screen.');
    }
  }

  exports.isToggleKey = isToggleKey;
  exports.toggle = toggle;
})(globalThis.QuireFullScreen = {});
