// Title bars the page draws itself: pressing the first button on an element marked
// `data-hull-drag-region` moves the window while the button is held, and a double click there
// maximises or restores it; pressing on one marked `data-hull-resize="<edge>"` (North, South,
// East, West, NorthEast, NorthWest, SouthEast, SouthWest) resizes the window from that edge. Only
// the marked element itself counts, not what it holds, so that buttons in a title bar stay
// buttons. A page the grants refuse these commands simply gets no drag.
(function () {
  'use strict';
  const ipc = window.__HULL_IPC__;
  if (!ipc) return;
  const invoke = ipc.invoke;
  const quiet = function () {};
  const element = window.Element;
  // The window manager holds the pointer while it moves the window, so the engine does not see
  // the first press end and counts no double click: the presses are timed here.
  const doubleClickMs = 500;
  let lastPress = null;
  const secondPress = function (event) {
    const previous = lastPress;
    lastPress = { time: event.timeStamp, x: event.screenX, y: event.screenY };
    if (!previous || event.timeStamp - previous.time > doubleClickMs ||
        Math.abs(event.screenX - previous.x) > 4 || Math.abs(event.screenY - previous.y) > 4) return false;
    lastPress = null;
    return true;
  };
  document.addEventListener('mousedown', function (event) {
    const target = event.target;
    if (event.button !== 0 || !(target instanceof element)) return;
    const edge = target.getAttribute('data-hull-resize');
    if (edge !== null) {
      event.preventDefault();
      invoke('plugin:window|start_resize_dragging', { value: edge }).catch(quiet);
    } else if (target.hasAttribute('data-hull-drag-region')) {
      event.preventDefault();
      if (secondPress(event)) invoke('plugin:window|internal_toggle_maximize').catch(quiet);
      else invoke('plugin:window|start_dragging').catch(quiet);
    }
  }, true);
})();
