// `window.__HULL__`: the page-side calls of the platform's facilities.
(function () {
  'use strict';
  const ipc = window.__HULL_IPC__;
  if (!ipc) return;
  const invoke = ipc.invoke;
  const events = window.__HULL_EVENTS__;
  const freeze = Object.freeze;
  const entries = Object.entries;

  // Facility -> { page name: command }. Each call takes the command's named arguments.
  const commands = {
    app: {
      getName: 'name', getVersion: 'version', getIdentifier: 'identifier',
      getHullVersion: 'hull_version', getBundleType: 'bundle_type',
      supportsMultipleWindows: 'supports_multiple_windows', startUrl: 'start_url',
      hide: 'app_hide', show: 'app_show', exit: 'exit', defaultWindowIcon: 'default_window_icon',
      setTheme: 'set_app_theme', fetchDataStoreIdentifiers: 'fetch_data_store_identifiers',
      removeDataStore: 'remove_data_store', setDockVisibility: 'set_dock_visibility',
    },
    clipboard: { readText: 'read_text', writeText: 'write_text' },
    dialog: { open: 'open', save: 'save', message: 'message', ask: 'ask', confirm: 'confirm' },
    fs: {
      readFile: 'read_file', readTextFile: 'read_text_file', writeTextFile: 'write_text_file',
      stat: 'stat', readDir: 'read_dir', mkdir: 'mkdir', remove: 'remove',
    },
    image: { create: 'new', fromBytes: 'from_bytes', fromPath: 'from_path', rgba: 'rgba', size: 'size' },
    menu: {
      create: 'new', append: 'append', prepend: 'prepend', insert: 'insert', remove: 'remove',
      removeAt: 'remove_at', items: 'items', get: 'get', popup: 'popup',
      createDefault: 'create_default', setAsAppMenu: 'set_as_app_menu',
      setAsWindowMenu: 'set_as_window_menu', text: 'text', setText: 'set_text',
      isEnabled: 'is_enabled', setEnabled: 'set_enabled', setAccelerator: 'set_accelerator',
      setAsWindowsMenuForNSApp: 'set_as_windows_menu_for_nsapp',
      setAsHelpMenuForNSApp: 'set_as_help_menu_for_nsapp', isChecked: 'is_checked',
      setChecked: 'set_checked', setIcon: 'set_icon',
    },
    path: {
      resolveDirectory: 'resolve_directory', resolve: 'resolve', normalize: 'normalize', join: 'join',
      dirname: 'dirname', extname: 'extname', basename: 'basename', isAbsolute: 'is_absolute',
    },
    resources: { close: 'close' },
    tray: {
      create: 'new', getById: 'get_by_id', removeById: 'remove_by_id', setIcon: 'set_icon',
      setMenu: 'set_menu', setTooltip: 'set_tooltip', setTitle: 'set_title',
      setVisible: 'set_visible', setTempDirPath: 'set_temp_dir_path',
      setIconAsTemplate: 'set_icon_as_template', setIconWithAsTemplate: 'set_icon_with_as_template',
      setShowMenuOnLeftClick: 'set_show_menu_on_left_click',
    },
    webview: {
      getAll: 'get_all_webviews', position: 'webview_position', size: 'webview_size',
      toggleDevtools: 'internal_toggle_devtools',
      setZoom: 'set_webview_zoom', setBackgroundColor: 'set_webview_background_color',
      setFocus: 'set_webview_focus', print: 'print', show: 'webview_show', hide: 'webview_hide',
      clearAllBrowsingData: 'clear_all_browsing_data', close: 'webview_close',
      setSize: 'set_webview_size', setPosition: 'set_webview_position',
      setAutoResize: 'set_webview_auto_resize', reparent: 'reparent',
      create: 'create_webview',
    },
    window: {
      getAll: 'get_all_windows', title: 'title', theme: 'theme', scaleFactor: 'scale_factor',
      innerSize: 'inner_size', outerSize: 'outer_size', innerPosition: 'inner_position',
      outerPosition: 'outer_position', isFullscreen: 'is_fullscreen', isMinimized: 'is_minimized',
      isMaximized: 'is_maximized', isFocused: 'is_focused', isDecorated: 'is_decorated',
      isResizable: 'is_resizable', isMaximizable: 'is_maximizable', isMinimizable: 'is_minimizable',
      isClosable: 'is_closable', isVisible: 'is_visible', isEnabled: 'is_enabled',
      isAlwaysOnTop: 'is_always_on_top', currentMonitor: 'current_monitor',
      primaryMonitor: 'primary_monitor', monitorFromPoint: 'monitor_from_point',
      availableMonitors: 'available_monitors', cursorPosition: 'cursor_position',
      activityName: 'activity_name', sceneIdentifier: 'scene_identifier',
      toggleMaximize: 'internal_toggle_maximize',
      setTitle: 'set_title', setSize: 'set_size', setMinSize: 'set_min_size',
      setMaxSize: 'set_max_size', setSizeConstraints: 'set_size_constraints',
      setPosition: 'set_position', center: 'center', show: 'show', hide: 'hide', close: 'close',
      destroy: 'destroy', minimize: 'minimize', unminimize: 'unminimize', maximize: 'maximize',
      unmaximize: 'unmaximize', toggleMaximized: 'toggle_maximize',
      setFullscreen: 'set_fullscreen', setFullscreenOnMonitor: 'set_fullscreen_on_monitor',
      setFocus: 'set_focus', setResizable: 'set_resizable', setMaximizable: 'set_maximizable',
      setMinimizable: 'set_minimizable', setClosable: 'set_closable',
      setDecorations: 'set_decorations', setAlwaysOnTop: 'set_always_on_top',
      setAlwaysOnBottom: 'set_always_on_bottom', setSkipTaskbar: 'set_skip_taskbar',
      setFocusable: 'set_focusable', setEnabled: 'set_enabled',
      setContentProtected: 'set_content_protected',
      setVisibleOnAllWorkspaces: 'set_visible_on_all_workspaces', setShadow: 'set_shadow',
      setIgnoreCursorEvents: 'set_ignore_cursor_events', setCursorVisible: 'set_cursor_visible',
      setCursorGrab: 'set_cursor_grab', setCursorIcon: 'set_cursor_icon',
      setCursorPosition: 'set_cursor_position', startDragging: 'start_dragging',
      startResizeDragging: 'start_resize_dragging', requestUserAttention: 'request_user_attention',
      setTheme: 'set_theme', setBackgroundColor: 'set_background_color', setIcon: 'set_icon',
      setOverlayIcon: 'set_overlay_icon', setProgressBar: 'set_progress_bar',
      setBadgeCount: 'set_badge_count', setBadgeLabel: 'set_badge_label',
      setEffects: 'set_effects', create: 'create', setTitleBarStyle: 'set_title_bar_style',
      setSimpleFullscreen: 'set_simple_fullscreen',
    },
  };

  function calls(facility, table) {
    const out = {};
    for (const [name, command] of entries(table)) {
      const key = 'plugin:' + facility + '|' + command;
      out[name] = function (args) { return invoke(key, args); };
    }
    return out;
  }

  const on = function (event) {
    return function (handler) { return events.listen(event, handler); };
  };

  const app = calls('app', commands.app);
  app.onThemeChanged = function (handler) {
    return events.listenToApp('hull://app-theme-changed', handler);
  };
  app.onExitRequested = function (handler) {
    return events.listenToApp('hull://app-exit-requested', handler);
  };

  // The calling window: its queries without a label, and its own events.
  const window_ = calls('window', commands.window);
  window_.current = freeze(Object.assign(calls('window', commands.window), {
    onResized: on('hull://window-resized'),
    onMoved: on('hull://window-moved'),
    onFocus: on('hull://window-focus'),
    onBlur: on('hull://window-blur'),
    onCloseRequested: on('hull://window-close-requested'),
    onThemeChanged: on('hull://window-theme-changed'),
    onScaleChanged: on('hull://window-scale-factor-changed'),
    onDragDrop: on('hull://drag-drop'),
  }));

  // A call carries at most 16 MiB, so larger data goes as one write and then appends, in order.
  const fs = calls('fs', commands.fs);
  const writeChunk = 8 * 1024 * 1024;
  const isView = ArrayBuffer.isView;
  fs.writeFile = async function (args) {
    const key = 'plugin:fs|write_file';
    const data = args && args.data;
    const bytes = data instanceof ArrayBuffer ? new Uint8Array(data)
      : isView(data) ? new Uint8Array(data.buffer, data.byteOffset, data.byteLength) : null;
    if (!bytes || bytes.byteLength <= writeChunk) return invoke(key, args);
    let append = args.append === true;
    for (let at = 0; at < bytes.byteLength; at += writeChunk) {
      await invoke(key, { path: args.path, data: bytes.subarray(at, at + writeChunk), append: append });
      append = true;
    }
    return null;
  };

  const api = {
    app: freeze(app),
    core: freeze({ invoke: invoke, os: ipc.os }),
    dpi: freeze({
      toPhysical: function (size, scale) { return { width: size.width * scale, height: size.height * scale }; },
      toLogical: function (size, scale) { return { width: size.width / scale, height: size.height / scale }; },
    }),
    clipboard: freeze(calls('clipboard', commands.clipboard)),
    dialog: freeze(calls('dialog', commands.dialog)),
    event: events,
    fs: freeze(fs),
    // Resources are freed by the resources facility; the global object's members are fixed, so
    // the kinds of resource carry its call.
    image: freeze(Object.assign(calls('image', commands.image), calls('resources', commands.resources))),
    menu: freeze(Object.assign(calls('menu', commands.menu), calls('resources', commands.resources), {
      onItemActivated: on('hull://menu-item-activated'),
    })),
    mocks: freeze({}),
    path: freeze(Object.assign(calls('path', commands.path), {
      sep: ipc.os === 'windows' ? '\\' : '/',
      delimiter: ipc.os === 'windows' ? ';' : ':',
    })),
    tray: freeze(Object.assign(calls('tray', commands.tray), {
      onClick: on('hull://tray-click'),
    })),
    webview: freeze(calls('webview', commands.webview)),
    webviewWindow: freeze(calls('webview', { create: 'create_webview_window' })),
    window: freeze(window_),
  };
  // Members cannot be replaced; the object stays open so that facilities add their own.
  const root = {};
  for (const [name, value] of entries(api)) {
    Object.defineProperty(root, name, { value: value, writable: false, enumerable: true, configurable: false });
  }
  Object.defineProperty(window, '__HULL__', {
    value: root, writable: false, enumerable: true, configurable: false,
  });
})();
