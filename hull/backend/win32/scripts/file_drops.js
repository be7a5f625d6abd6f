// Files dragged from another program over a window that takes file drops, run in every frame
// before any page script. The host hears of such a drag, and the top frame's page keeps its own
// handling of it: its drag events and `dataTransfer.files`, and a file input under the pointer
// takes the files; a dropped file never replaces the page. (A drag that began in the page
// itself, an image say, which carries a file too, is the page's alone.) The top frame tells the
// host over the web view's message channel:
// - {hull: 'drag', phase: 'enter' | 'over', x, y} as the pointer comes in and moves, in physical
//   pixels from the web view's corner (the runtime shows a page the files only once dropped);
// - {hull: 'drag', phase: 'drop', x, y} with the dropped files as the message's additional
//   objects, from which the host reads their paths;
// - {hull: 'drag', phase: 'leave'} when the drag left the window or was given up.
// A frame inside the page refuses such drags, so that a drop there neither opens the file nor
// reaches a page that did not ask for it.
(function () {
  'use strict';
  const webview = window.chrome && window.chrome.webview;
  if (!webview || typeof webview.postMessage !== 'function') return;
  const apply = Reflect.apply;
  const postMessage = webview.postMessage;
  const postWithFiles = webview.postMessageWithAdditionalObjects;
  const listen = EventTarget.prototype.addEventListener;
  const preventDefault = Event.prototype.preventDefault;
  const stopImmediatePropagation = Event.prototype.stopImmediatePropagation;
  const getter = (prototype, name) => Object.getOwnPropertyDescriptor(prototype, name).get;
  const dataTransferOf = getter(DragEvent.prototype, 'dataTransfer');
  const targetOf = getter(Event.prototype, 'target');
  const Input = typeof HTMLInputElement === 'function' ? HTMLInputElement : null;
  const inputTypeOf = Input && getter(Input.prototype, 'type');
  const typesOf = getter(DataTransfer.prototype, 'types');
  const filesOf = getter(DataTransfer.prototype, 'files');
  const setDropEffect = Object.getOwnPropertyDescriptor(DataTransfer.prototype, 'dropEffect').set;
  const clientXOf = getter(MouseEvent.prototype, 'clientX');
  const clientYOf = getter(MouseEvent.prototype, 'clientY');
  const includes = Array.prototype.includes;
  const round = Math.round;
  const top = window.top === window;
  const pixelRatio = () =>
    (typeof window.devicePixelRatio === 'number' ? window.devicePixelRatio : 1);

  let ownDrag = false; // a drag that began in this document is under way

  // Only the user's own drags of files from elsewhere; a page's made-up events are its own
  // business.
  function fileDrag(event) {
    if (!event.isTrusted || ownDrag) return null;
    const transfer = apply(dataTransferOf, event, []);
    if (!transfer) return null;
    const types = apply(typesOf, transfer, []);
    return apply(includes, types, ['Files']) ? transfer : null;
  }

  let depth = 0; // how deep in the page's elements the drag is, as entered minus left
  let x = -1; // the position last reported
  let y = -1;

  // The event's position in physical pixels from the web view's corner.
  function positionOf(event) {
    const ratio = pixelRatio();
    return [round(apply(clientXOf, event, []) * ratio), round(apply(clientYOf, event, []) * ratio)];
  }

  function report(phase, position, files) {
    x = position[0]; // by index: a page may have replaced how arrays are iterated
    y = position[1];
    const message = { hull: 'drag', phase, x, y };
    if (files) apply(postWithFiles, webview, [message, files]);
    else apply(postMessage, webview, [message]);
  }

  // The drag may end in a drop anywhere, and a drop never opens the file in place of the page.
  function allow(event, transfer, effect) {
    apply(preventDefault, event, []);
    if (effect) apply(setDropEffect, transfer, [effect]);
  }

  // A frame inside the page refuses the drag, and its page hears nothing of it.
  function take(event, transfer, effect) {
    apply(stopImmediatePropagation, event, []);
    allow(event, transfer, effect);
  }

  // A file input takes dropped files as its default action.
  function ontoFileInput(event) {
    const target = apply(targetOf, event, []);
    return !!Input && target instanceof Input && apply(inputTypeOf, target, []) === 'file';
  }

  const handlers = top ? {
    dragenter(event, transfer) {
      allow(event, transfer, 'copy');
      if (depth++ === 0) report('enter', positionOf(event));
    },
    dragover(event, transfer) {
      allow(event, transfer, 'copy');
      const position = positionOf(event);
      if (position[0] !== x || position[1] !== y) report('over', position);
    },
    dragleave() {
      if (depth > 0 && --depth === 0) {
        apply(postMessage, webview, [{ hull: 'drag', phase: 'leave' }]);
      }
    },
    drop(event, transfer) {
      if (!ontoFileInput(event)) allow(event, transfer, null);
      depth = 0;
      report('drop', positionOf(event), apply(filesOf, transfer, []));
    },
  } : {
    dragenter(event, transfer) { take(event, transfer, 'none'); },
    dragover(event, transfer) { take(event, transfer, 'none'); },
    dragleave(event, transfer) { take(event, transfer, null); },
    drop(event, transfer) { take(event, transfer, null); },
  };
  // The page's drag ends with its end, or with a drop here; and should its end never reach the
  // window (its source removed on the way), the pointer moving again, which no drag lets happen.
  for (const [type, started] of [['dragstart', true], ['dragend', false], ['mousemove', false]]) {
    apply(listen, window, [type, function (event) {
      if (event.isTrusted) ownDrag = started;
    }, true]);
  }
  for (const type of ['dragenter', 'dragover', 'dragleave', 'drop']) {
    const handle = handlers[type];
    apply(listen, window, [type, function (event) {
      const transfer = fileDrag(event);
      if (type === 'drop' && event.isTrusted) ownDrag = false;
      if (transfer) handle(event, transfer);
    }, true]);
  }
})();
