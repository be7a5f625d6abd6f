// The page API of `window.__HULL__`: the calls a page of the front end makes to the shell and the
// events the shell sends it. docs/page-api.md in the shell's sources has every call's answers and
// errors.

/** A value as it crosses the bridge in JSON. */
export type JsonValue = null | boolean | number | string | JsonValue[] | { [key: string]: JsonValue };

/** A size in physical pixels. */
export interface Size { width: number; height: number; }
/** A position in physical pixels. */
export interface Position { x: number; y: number; }
export interface Monitor {
  name: string;
  position: Position;
  size: Size;
  workArea: { position: Position; size: Size };
  scaleFactor: number;
}
export type Theme = 'light' | 'dark';

/**
 * Where an event goes, or which events a listener hears: a label (a window or a web view of that
 * label), or one of the kinds.
 */
export type HullEventTarget =
  | string
  | { kind: 'Any' }
  | { kind: 'Window' | 'Webview' | 'AnyLabel'; label: string };

/** What a handler receives. */
export interface HullEvent<T = JsonValue> {
  /** The event's name. */
  event: string;
  /**
   * The id of the listener this event was delivered to: the one `listen`, `once` or
   * `listenToApp` registered the handler under. It names the listener, not the event, so every
   * event a listener hears carries the same id.
   */
  id: number;
  payload: T;
}
export type HullEventHandler<T = JsonValue> = (event: HullEvent<T>) => void;
/** Removes the listener; resolves once the shell has forgotten it. */
export type UnlistenFn = () => Promise<null>;

/** Files dragged from outside over the window: where, in physical pixels inside the web view. */
export interface DragOverPayload { position: Position; }
/** Files dragged from outside onto the window: their paths, and where they are. */
export interface DragDropPayload { paths: string[]; position: Position; }
/** What a later start handed over: its arguments after the program's name, and its working directory. */
export interface SecondInstancePayload { args: string[]; cwd: string; }

/** A download that began: `name` is the file's name in the download folder, `path` its whole path. */
export interface DownloadStartedPayload {
  name: string;
  path: string;
  /** The size the server announced, in bytes; `null` when it announced none. */
  size: number | null;
}
/** A download going on, at most four times a second. */
export interface DownloadProgressPayload extends DownloadStartedPayload {
  /** The bytes received so far. */
  received: number;
}
/** A download complete under `path`. */
export interface DownloadFinishedPayload {
  name: string;
  path: string;
  /** The bytes received. */
  size: number;
}
/** A download that failed; nothing of the file is left. */
export interface DownloadFailedPayload {
  name: string;
  /** `null` when no file was begun. */
  path: string | null;
  error: string;
}

/** What `tray.onClick` handlers get. */
export interface TrayClick {
  id: string;
  button: 'left' | 'middle' | 'right';
  /** Where the desktop says the click was, in screen pixels, when it says. */
  position?: Position;
}

/** Every event the shell itself emits, by name, with its payload. */
export interface HullEventMap {
  /** The window's new inner size; to the window's pages. */
  'hull://window-resized': Size;
  /** The window's new outer position; to the window's pages. */
  'hull://window-moved': Position;
  'hull://window-focus': null;
  'hull://window-blur': null;
  /** The window then closes, unless its page asks "Leave page?" and the user stays. */
  'hull://window-close-requested': null;
  /** A window that has gone; to the pages of every other window. */
  'hull://window-destroyed': { label: string };
  /** A web view's page process has gone; to the pages of every other web view. */
  'hull://webview-crashed': {label: string; reason : 'crashed' | 'memory-limit' | 'ended'};
  /** To the pages of every window whose settings fix no theme. */
  'hull://window-theme-changed': Theme;
  'hull://window-scale-factor-changed': { scaleFactor: number; size: Size };
  'hull://drag-enter': DragDropPayload;
  'hull://drag-over': DragOverPayload;
  'hull://drag-drop': DragDropPayload;
  'hull://drag-leave': null;
  /** To the pages of the web view that started the download (every page, for one none of ours started). */
  'hull://download-started': DownloadStartedPayload;
  'hull://download-progress': DownloadProgressPayload;
  'hull://download-finished': DownloadFinishedPayload;
  'hull://download-failed': DownloadFailedPayload;
  /** The desktop's theme changed; an application event (`listenToApp`). */
  'hull://app-theme-changed': Theme;
  /** The last window was asked to close; an application event (`listenToApp`). */
  'hull://app-exit-requested': null;
  /** An item of the window's menus (not a predefined one) the user activated: its id. To every page for a tray icon's menu. */
  'hull://menu-item-activated': { id: Rid };
  /** A click on a tray icon (`tray.onClick`); to every page. */
  'hull://tray-click': TrayClick;
  /** A later start of a single-instance application (`app.singleInstance`); to every page. */
  'hull://second-instance': SecondInstancePayload;
  /** An address of one of the application's schemes (`app.deepLinks`) that a later start handed over; to every page. */
  'hull://deep-link': { url: string };
}
export type HullEventName = keyof HullEventMap;
/**
 * The shell's own names: the pages' events take any other. A `hull://` name that is not in
 * `HullEventMap` is no event at all (a misspelt one never fires), so it is no page event either.
 */
export type PlatformEventName = `hull://${string}`;
/** The events `listenToApp` accepts; it refuses any other name. */
export type AppEventName = 'hull://app-theme-changed' | 'hull://app-exit-requested';

export interface ListenOptions { target?: HullEventTarget; }

export interface EventCalls {
  /** Listens for one of the shell's own events, its payload typed by name. */
  listen<E extends HullEventName>(event: E, handler: HullEventHandler<HullEventMap[E]>, options?: ListenOptions): Promise<UnlistenFn>;
  /** Listens for an event the pages emit, with the payload type you give; not a `hull://` name. */
  listen<T = JsonValue, E extends string = string>(event: E extends PlatformEventName ? never : E, handler: HullEventHandler<T>, options?: ListenOptions): Promise<UnlistenFn>;
  /** As `listen`, removed after the first event. */
  once<E extends HullEventName>(event: E, handler: HullEventHandler<HullEventMap[E]>, options?: ListenOptions): Promise<UnlistenFn>;
  once<T = JsonValue, E extends string = string>(event: E extends PlatformEventName ? never : E, handler: HullEventHandler<T>, options?: ListenOptions): Promise<UnlistenFn>;
  /** To every listening page. Names beginning with `hull://` are the shell's own and are refused. */
  emit(event: string, payload?: unknown): Promise<null>;
  /** To the pages in that window or web view only. */
  emitTo(target: HullEventTarget, event: string, payload?: unknown): Promise<null>;
  /** Listens for an application event. */
  listenToApp<E extends AppEventName>(event: E, handler: HullEventHandler<HullEventMap[E]>): Promise<UnlistenFn>;
}

export interface WindowLabel { label?: string; }
/** A colour as `[red, green, blue]` or `[red, green, blue, alpha]`, each 0 to 255. */
export type Rgba = [number, number, number] | [number, number, number, number];
/** The edge or corner a resize handle drags. */
export type ResizeEdge =
  | 'North' | 'South' | 'East' | 'West' | 'NorthEast' | 'NorthWest' | 'SouthEast' | 'SouthWest';

/** Bytes as the page passes them: a buffer, a view, or an array of integers from 0 to 255. */
export type ByteSource = ArrayBuffer | ArrayBufferView | number[];
/** A resource's id: an image or a menu. */
export type Rid = number;

export type FolderName =
  | 'home' | 'desktop' | 'document' | 'download' | 'picture' | 'audio' | 'video' | 'public'
  | 'template' | 'font' | 'config' | 'data' | 'localData' | 'cache' | 'runtime' | 'temp'
  | 'executable' | 'resource' | 'appConfig' | 'appData' | 'appLocalData' | 'appCache' | 'appLog';

export interface AppCalls {
  getName(): Promise<string>;
  getVersion(): Promise<string>;
  getIdentifier(): Promise<string>;
  getHullVersion(): Promise<string>;
  getBundleType(): Promise<'deb' | 'rpm' | 'msi' | 'nsis' | 'appimage' | 'unknown'>;
  supportsMultipleWindows(): Promise<boolean>;
  /**
   * The address of one of the application's schemes (`app.deepLinks`) that started it; `null` when none did.
   * An application grants it with `core:app:allow-start-url`.
   * @remarks Refused by this application's grants: rejects with "Command plugin:app|start_url not allowed by ACL".
   */
  startUrl(): Promise<string | null>;
  onThemeChanged(handler: HullEventHandler<Theme>): Promise<UnlistenFn>;
  /** Called when the last window is asked to close. */
  onExitRequested(handler: HullEventHandler<null>): Promise<UnlistenFn>;
  /**
   * Another system's: refused on both.
   * @remarks Refused by this application's grants: rejects with "Command plugin:app|app_hide not allowed by ACL".
   */
  hide(args?: object): Promise<never>;
  /**
   * Another system's: refused on both.
   * @remarks Refused by this application's grants: rejects with "Command plugin:app|app_show not allowed by ACL".
   */
  show(args?: object): Promise<never>;
  /**
   * Ends the application with that exit status (0 when absent), asking nobody.
   * @remarks Refused by this application's grants: rejects with "Command plugin:app|exit not allowed by ACL".
   */
  exit(args?: {} & { code?: number }): Promise<null>;
  /**
   * The application's icon as an image resource of the page, or `null`.
   * @remarks Refused by this application's grants: rejects with "Command plugin:app|default_window_icon not allowed by ACL".
   */
  defaultWindowIcon(): Promise<Rid | null>;
  /**
   * Every window's theme.
   * @remarks Refused by this application's grants: rejects with "Command plugin:app|set_app_theme not allowed by ACL".
   */
  setTheme(args: {} & { value: Theme | null }): Promise<null>;
  /**
   * Another system's: refused on both.
   * @remarks Refused by this application's grants: rejects with "Command plugin:app|fetch_data_store_identifiers not allowed by ACL".
   */
  fetchDataStoreIdentifiers(args?: object): Promise<never>;
  /**
   * Another system's: refused on both.
   * @remarks Refused by this application's grants: rejects with "Command plugin:app|remove_data_store not allowed by ACL".
   */
  removeDataStore(args?: object): Promise<never>;
  /**
   * Another system's: refused on both.
   * @remarks Refused by this application's grants: rejects with "Command plugin:app|set_dock_visibility not allowed by ACL".
   */
  setDockVisibility(args?: object): Promise<never>;
}

export interface CoreCalls {
  /**
   * Calls a command. `args` is an object of named arguments, or bytes passed as they are; a
   * command that answers bytes resolves with an `ArrayBuffer`.
   */
  invoke<T = JsonValue>(command: string, args?: { [key: string]: unknown } | ArrayBuffer | ArrayBufferView): Promise<T>;
  readonly os: 'linux' | 'windows';
}

/** Conversions between logical and physical sizes, done in the page. */
export interface DpiCalls {
  toPhysical(size: Size, scale: number): Size;
  toLogical(size: Size, scale: number): Size;
}

export interface PathCalls {
  resolveDirectory(args: { directory: FolderName; path?: string }): Promise<string>;
  resolve(args: { paths: string[] }): Promise<string>;
  normalize(args: { path: string }): Promise<string>;
  join(args: { paths: string[] }): Promise<string>;
  dirname(args: { path: string }): Promise<string>;
  extname(args: { path: string }): Promise<string>;
  basename(args: { path: string; ext?: string }): Promise<string>;
  isAbsolute(args: { path: string }): Promise<boolean>;
  readonly sep: '/' | '\\';
  readonly delimiter: ':' | ';';
}

export interface ImageCalls {
  create(args: { rgba: ByteSource; width: number; height: number }): Promise<Rid>;
  fromBytes(args: { bytes: ByteSource }): Promise<Rid>;
  fromPath(args: { path: string }): Promise<Rid>;
  rgba(args: { rid: Rid }): Promise<ArrayBuffer>;
  size(args: { rid: Rid }): Promise<Size>;
  /** Frees the resource of that id (`plugin:resources|close`), an image or a menu. */
  close(args: { rid: Rid }): Promise<null>;
}

export type MenuKind = 'menu' | 'submenu' | 'item' | 'check' | 'icon' | 'predefined';
export type PredefinedMenuItem =
  | 'separator' | 'copy' | 'cut' | 'paste' | 'selectAll' | 'undo' | 'redo' | 'minimize'
  | 'maximize' | 'fullscreen' | 'closeWindow' | 'quit' | 'about';

/** A menu node as `items` and `get` describe it. */
export interface MenuItemInfo {
  id: Rid;
  kind: MenuKind;
  text?: string;
  enabled?: boolean;
  checked?: boolean;
  item?: PredefinedMenuItem;
  items?: Rid[];
}

export interface MenuCalls {
  create(args: {
    kind: MenuKind; text?: string; enabled?: boolean; checked?: boolean; accelerator?: string;
    icon?: Rid; item?: PredefinedMenuItem; items?: Rid[];
  }): Promise<Rid>;
  append(args: { rid: Rid; items: Rid[] }): Promise<null>;
  prepend(args: { rid: Rid; items: Rid[] }): Promise<null>;
  insert(args: { rid: Rid; items: Rid[]; position: number }): Promise<null>;
  remove(args: { rid: Rid; item: Rid }): Promise<null>;
  removeAt(args: { rid: Rid; position: number }): Promise<Rid | null>;
  items(args: { rid: Rid }): Promise<MenuItemInfo[]>;
  get(args: { rid: Rid; id: Rid }): Promise<MenuItemInfo | null>;
  popup(args: { rid: Rid; window?: string; at?: Position }): Promise<null>;
  createDefault(): Promise<Rid>;
  setAsAppMenu(args: { rid: Rid }): Promise<null>;
  setAsWindowMenu(args: { rid: Rid; window?: string }): Promise<null>;
  text(args: { rid: Rid }): Promise<string>;
  setText(args: { rid: Rid; text: string }): Promise<null>;
  isEnabled(args: { rid: Rid }): Promise<boolean>;
  setEnabled(args: { rid: Rid; enabled: boolean }): Promise<null>;
  setAccelerator(args: { rid: Rid; accelerator: string | null }): Promise<null>;
  /** Answers `null`: it belongs to another system. */
  setAsWindowsMenuForNSApp(args?: object): Promise<null>;
  /** Answers `null`: it belongs to another system. */
  setAsHelpMenuForNSApp(args?: object): Promise<null>;
  isChecked(args: { rid: Rid }): Promise<boolean>;
  setChecked(args: { rid: Rid; checked: boolean }): Promise<null>;
  setIcon(args: { rid: Rid; icon: Rid }): Promise<null>;
  /** Frees the resource of that id (`plugin:resources|close`). */
  close(args: { rid: Rid }): Promise<null>;
  /** An item the user activated (not a predefined one): its id. */
  onItemActivated(handler: HullEventHandler<HullEventMap['hull://menu-item-activated']>): Promise<UnlistenFn>;
}

export interface WindowCalls {
  getAll(): Promise<string[]>;
  title(args?: WindowLabel): Promise<string>;
  theme(args?: WindowLabel): Promise<Theme>;
  scaleFactor(args?: WindowLabel): Promise<number>;
  innerSize(args?: WindowLabel): Promise<Size>;
  outerSize(args?: WindowLabel): Promise<Size>;
  innerPosition(args?: WindowLabel): Promise<Position>;
  outerPosition(args?: WindowLabel): Promise<Position>;
  isFullscreen(args?: WindowLabel): Promise<boolean>;
  isMinimized(args?: WindowLabel): Promise<boolean>;
  isMaximized(args?: WindowLabel): Promise<boolean>;
  isFocused(args?: WindowLabel): Promise<boolean>;
  isDecorated(args?: WindowLabel): Promise<boolean>;
  isResizable(args?: WindowLabel): Promise<boolean>;
  isMaximizable(args?: WindowLabel): Promise<boolean>;
  isMinimizable(args?: WindowLabel): Promise<boolean>;
  isClosable(args?: WindowLabel): Promise<boolean>;
  isVisible(args?: WindowLabel): Promise<boolean>;
  isEnabled(args?: WindowLabel): Promise<boolean>;
  isAlwaysOnTop(args?: WindowLabel): Promise<boolean>;
  currentMonitor(args?: WindowLabel): Promise<Monitor | null>;
  primaryMonitor(): Promise<Monitor | null>;
  monitorFromPoint(point: Position): Promise<Monitor | null>;
  availableMonitors(): Promise<Monitor[]>;
  cursorPosition(): Promise<Position>;
  activityName(args?: WindowLabel): Promise<null>;
  sceneIdentifier(args?: WindowLabel): Promise<null>;
  toggleMaximize(args?: WindowLabel): Promise<null>;
  /**
   * The window's title.
   * @remarks Refused by this application's grants: rejects with "Command plugin:window|set_title not allowed by ACL".
   */
  setTitle(args: WindowLabel & { value: string }): Promise<null>;
  /**
   * The client area, in logical pixels (1 to 100 000).
   * @remarks Refused by this application's grants: rejects with "Command plugin:window|set_size not allowed by ACL".
   */
  setSize(args: WindowLabel & Size): Promise<null>;
  /**
   * The smallest client area; without `width` the limit is lifted.
   * @remarks Refused by this application's grants: rejects with "Command plugin:window|set_min_size not allowed by ACL".
   */
  setMinSize(args?: WindowLabel & Partial<Size>): Promise<null>;
  /**
   * The largest client area; without `width` the limit is lifted.
   * @remarks Refused by this application's grants: rejects with "Command plugin:window|set_max_size not allowed by ACL".
   */
  setMaxSize(args?: WindowLabel & Partial<Size>): Promise<null>;
  /**
   * Each bound, or none where absent.
   * @remarks Refused by this application's grants: rejects with "Command plugin:window|set_size_constraints not allowed by ACL".
   */
  setSizeConstraints(args: WindowLabel & { minWidth?: number; minHeight?: number; maxWidth?: number; maxHeight?: number }): Promise<null>;
  /**
   * The window's top-left corner with its frame, in logical pixels.
   * @remarks Refused by this application's grants: rejects with "Command plugin:window|set_position not allowed by ACL".
   */
  setPosition(args: WindowLabel & Position): Promise<null>;
  /**
   * Moves the window to the middle of its monitor's work area.
   * @remarks Refused by this application's grants: rejects with "Command plugin:window|center not allowed by ACL".
   */
  center(args?: WindowLabel): Promise<null>;
  /**
   * Shows a hidden window (a splash screen's main window, made with `visible: false`).
   * @remarks Refused by this application's grants: rejects with "Command plugin:window|show not allowed by ACL".
   */
  show(args?: WindowLabel): Promise<null>;
  /**
   * Hides the window.
   * @remarks Refused by this application's grants: rejects with "Command plugin:window|hide not allowed by ACL".
   */
  hide(args?: WindowLabel): Promise<null>;
  /**
   * Asks the window to close, as its close button does: `hull://window-close-requested` first.
   * @remarks Refused by this application's grants: rejects with "Command plugin:window|close not allowed by ACL".
   */
  close(args?: WindowLabel): Promise<null>;
  /**
   * Closes the window at once.
   * @remarks Refused by this application's grants: rejects with "Command plugin:window|destroy not allowed by ACL".
   */
  destroy(args?: WindowLabel): Promise<null>;
  /**
   * @remarks Refused by this application's grants: rejects with "Command plugin:window|minimize not allowed by ACL".
   */
  minimize(args?: WindowLabel): Promise<null>;
  /**
   * @remarks Refused by this application's grants: rejects with "Command plugin:window|unminimize not allowed by ACL".
   */
  unminimize(args?: WindowLabel): Promise<null>;
  /**
   * @remarks Refused by this application's grants: rejects with "Command plugin:window|maximize not allowed by ACL".
   */
  maximize(args?: WindowLabel): Promise<null>;
  /**
   * @remarks Refused by this application's grants: rejects with "Command plugin:window|unmaximize not allowed by ACL".
   */
  unmaximize(args?: WindowLabel): Promise<null>;
  /**
   * Maximises a window that is not, restores one that is.
   * @remarks Refused by this application's grants: rejects with "Command plugin:window|toggle_maximize not allowed by ACL".
   */
  toggleMaximized(args?: WindowLabel): Promise<null>;
  /**
   * @remarks Refused by this application's grants: rejects with "Command plugin:window|set_fullscreen not allowed by ACL".
   */
  setFullscreen(args: WindowLabel & { value: boolean }): Promise<null>;
  /**
   * Full screen on that monitor (an index into `availableMonitors()`).
   * @remarks Refused by this application's grants: rejects with "Command plugin:window|set_fullscreen_on_monitor not allowed by ACL".
   */
  setFullscreenOnMonitor(args: WindowLabel & { monitor: number }): Promise<null>;
  /**
   * Raises and focuses the window.
   * @remarks Refused by this application's grants: rejects with "Command plugin:window|set_focus not allowed by ACL".
   */
  setFocus(args?: WindowLabel): Promise<null>;
  /**
   * @remarks Refused by this application's grants: rejects with "Command plugin:window|set_resizable not allowed by ACL".
   */
  setResizable(args: WindowLabel & { value: boolean }): Promise<null>;
  /**
   * @remarks Refused by this application's grants: rejects with "Command plugin:window|set_maximizable not allowed by ACL".
   */
  setMaximizable(args: WindowLabel & { value: boolean }): Promise<null>;
  /**
   * @remarks Refused by this application's grants: rejects with "Command plugin:window|set_minimizable not allowed by ACL".
   */
  setMinimizable(args: WindowLabel & { value: boolean }): Promise<null>;
  /**
   * @remarks Refused by this application's grants: rejects with "Command plugin:window|set_closable not allowed by ACL".
   */
  setClosable(args: WindowLabel & { value: boolean }): Promise<null>;
  /**
   * Without them the page draws its own title bar.
   * @remarks Refused by this application's grants: rejects with "Command plugin:window|set_decorations not allowed by ACL".
   */
  setDecorations(args: WindowLabel & { value: boolean }): Promise<null>;
  /**
   * @remarks Refused by this application's grants: rejects with "Command plugin:window|set_always_on_top not allowed by ACL".
   */
  setAlwaysOnTop(args: WindowLabel & { value: boolean }): Promise<null>;
  /**
   * @remarks Refused by this application's grants: rejects with "Command plugin:window|set_always_on_bottom not allowed by ACL".
   */
  setAlwaysOnBottom(args: WindowLabel & { value: boolean }): Promise<null>;
  /**
   * @remarks Refused by this application's grants: rejects with "Command plugin:window|set_skip_taskbar not allowed by ACL".
   */
  setSkipTaskbar(args: WindowLabel & { value: boolean }): Promise<null>;
  /**
   * @remarks Refused by this application's grants: rejects with "Command plugin:window|set_focusable not allowed by ACL".
   */
  setFocusable(args: WindowLabel & { value: boolean }): Promise<null>;
  /**
   * A disabled window takes no input.
   * @remarks Refused by this application's grants: rejects with "Command plugin:window|set_enabled not allowed by ACL".
   */
  setEnabled(args: WindowLabel & { value: boolean }): Promise<null>;
  /**
   * Kept out of screenshots and recordings (Windows).
   * @remarks Refused by this application's grants: rejects with "Command plugin:window|set_content_protected not allowed by ACL".
   */
  setContentProtected(args: WindowLabel & { value: boolean }): Promise<null>;
  /**
   * (Linux).
   * @remarks Refused by this application's grants: rejects with "Command plugin:window|set_visible_on_all_workspaces not allowed by ACL".
   */
  setVisibleOnAllWorkspaces(args: WindowLabel & { value: boolean }): Promise<null>;
  /**
   * The shadow of an undecorated window (Windows).
   * @remarks Refused by this application's grants: rejects with "Command plugin:window|set_shadow not allowed by ACL".
   */
  setShadow(args: WindowLabel & { value: boolean }): Promise<null>;
  /**
   * Clicks pass through the window.
   * @remarks Refused by this application's grants: rejects with "Command plugin:window|set_ignore_cursor_events not allowed by ACL".
   */
  setIgnoreCursorEvents(args: WindowLabel & { value: boolean }): Promise<null>;
  /**
   * Over the window's page.
   * @remarks Refused by this application's grants: rejects with "Command plugin:window|set_cursor_visible not allowed by ACL".
   */
  setCursorVisible(args: WindowLabel & { value: boolean }): Promise<null>;
  /**
   * Keeps the pointer to the window.
   * @remarks Refused by this application's grants: rejects with "Command plugin:window|set_cursor_grab not allowed by ACL".
   */
  setCursorGrab(args: WindowLabel & { value: boolean }): Promise<null>;
  /**
   * One of the web's cursor names (`pointer`, `text`, `grab`, …) over the window's page.
   * @remarks Refused by this application's grants: rejects with "Command plugin:window|set_cursor_icon not allowed by ACL".
   */
  setCursorIcon(args: WindowLabel & { value: string }): Promise<null>;
  /**
   * Inside the client area, in logical pixels.
   * @remarks Refused by this application's grants: rejects with "Command plugin:window|set_cursor_position not allowed by ACL".
   */
  setCursorPosition(args: WindowLabel & Position): Promise<null>;
  /**
   * Moves the window with the pointer while its first button is held.
   * @remarks Refused by this application's grants: rejects with "Command plugin:window|start_dragging not allowed by ACL".
   */
  startDragging(args?: WindowLabel): Promise<null>;
  /**
   * Resizes from that edge (`North`, `SouthEast`, …) while the first button is held.
   * @remarks Refused by this application's grants: rejects with "Command plugin:window|start_resize_dragging not allowed by ACL".
   */
  startResizeDragging(args: WindowLabel & { value: ResizeEdge }): Promise<null>;
  /**
   * Marks the window's entry as wanting attention; `null` stops.
   * @remarks Refused by this application's grants: rejects with "Command plugin:window|request_user_attention not allowed by ACL".
   */
  requestUserAttention(args: WindowLabel & { value: 'critical' | 'informational' | null }): Promise<null>;
  /**
   * The window's own theme; `null` follows the desktop's again; `hull://window-theme-changed` follows.
   * @remarks Refused by this application's grants: rejects with "Command plugin:window|set_theme not allowed by ACL".
   */
  setTheme(args: WindowLabel & { value: Theme | null }): Promise<null>;
  /**
   * Behind the page: `[r, g, b]` or `[r, g, b, a]`.
   * @remarks Refused by this application's grants: rejects with "Command plugin:window|set_background_color not allowed by ACL".
   */
  setBackgroundColor(args: WindowLabel & { value: Rgba | null }): Promise<null>;
  /**
   * An image resource; `null` gives back the application's.
   * @remarks Refused by this application's grants: rejects with "Command plugin:window|set_icon not allowed by ACL".
   */
  setIcon(args: WindowLabel & { image: Rid | null }): Promise<null>;
  /**
   * Over the taskbar button (Windows).
   * @remarks Refused by this application's grants: rejects with "Command plugin:window|set_overlay_icon not allowed by ACL".
   */
  setOverlayIcon(args: WindowLabel & { image: Rid | null }): Promise<null>;
  /**
   * On the taskbar button (Windows), `progress` 0 to 100.
   * @remarks Refused by this application's grants: rejects with "Command plugin:window|set_progress_bar not allowed by ACL".
   */
  setProgressBar(args?: WindowLabel & { status?: 'none' | 'normal' | 'indeterminate' | 'paused' | 'error'; progress?: number }): Promise<null>;
  /**
   * Another system's: refused on both.
   * @remarks Refused by this application's grants: rejects with "Command plugin:window|set_badge_count not allowed by ACL".
   */
  setBadgeCount(args?: object): Promise<never>;
  /**
   * Another system's: refused on both.
   * @remarks Refused by this application's grants: rejects with "Command plugin:window|set_badge_label not allowed by ACL".
   */
  setBadgeLabel(args?: object): Promise<never>;
  /**
   * The backdrop of a transparent window (Windows: `mica`, `acrylic`, `tabbed`).
   * @remarks Refused by this application's grants: rejects with "Command plugin:window|set_effects not allowed by ACL".
   */
  setEffects(args: WindowLabel & { value: { effects: string[] } | null }): Promise<null>;
  /**
   * Another system's: refused on both.
   * @remarks Refused by this application's grants: rejects with "Command plugin:window|set_title_bar_style not allowed by ACL".
   */
  setTitleBarStyle(args?: object): Promise<never>;
  /**
   * Another system's: refused on both.
   * @remarks Refused by this application's grants: rejects with "Command plugin:window|set_simple_fullscreen not allowed by ACL".
   */
  setSimpleFullscreen(args?: object): Promise<never>;
  /**
   * Opens a new window with its web view, as `webviewWindow.create` does.
   * @remarks Refused by this application's grants: rejects with "Command plugin:window|create not allowed by ACL".
   */
  create(args: WindowOptions | { options: WindowOptions }): Promise<null>;
}

/** The calling window: its calls without a label, and its own events. */
export interface CurrentWindow extends WindowCalls {
  onResized(handler: HullEventHandler<HullEventMap['hull://window-resized']>): Promise<UnlistenFn>;
  onMoved(handler: HullEventHandler<HullEventMap['hull://window-moved']>): Promise<UnlistenFn>;
  onFocus(handler: HullEventHandler<null>): Promise<UnlistenFn>;
  onBlur(handler: HullEventHandler<null>): Promise<UnlistenFn>;
  onCloseRequested(handler: HullEventHandler<null>): Promise<UnlistenFn>;
  onThemeChanged(handler: HullEventHandler<Theme>): Promise<UnlistenFn>;
  onScaleChanged(handler: HullEventHandler<HullEventMap['hull://window-scale-factor-changed']>): Promise<UnlistenFn>;
  /** Files dropped onto the window (`hull://drag-drop`). */
  onDragDrop(handler: HullEventHandler<HullEventMap['hull://drag-drop']>): Promise<UnlistenFn>;
}

export interface WebviewCalls {
  getAll(): Promise<{ label: string; windowLabel: string }[]>;
  position(args?: WindowLabel): Promise<Position>;
  size(args?: WindowLabel): Promise<Size>;
  /** Refused unless the window's `devtools` setting is on. */
  toggleDevtools(): Promise<null>;
  /**
   * The page's zoom, 0.2 to 10.
   * @remarks Refused by this application's grants: rejects with "Command plugin:webview|set_webview_zoom not allowed by ACL".
   */
  setZoom(args: WindowLabel & { value: number }): Promise<null>;
  /**
   * Behind the page.
   * @remarks Refused by this application's grants: rejects with "Command plugin:webview|set_webview_background_color not allowed by ACL".
   */
  setBackgroundColor(args: WindowLabel & { value: Rgba | null }): Promise<null>;
  /**
   * The keyboard goes to the page.
   * @remarks Refused by this application's grants: rejects with "Command plugin:webview|set_webview_focus not allowed by ACL".
   */
  setFocus(args?: WindowLabel): Promise<null>;
  /**
   * The system's print dialog for the page.
   * @remarks Refused by this application's grants: rejects with "Command plugin:webview|print not allowed by ACL".
   */
  print(args?: WindowLabel): Promise<null>;
  /**
   * @remarks Refused by this application's grants: rejects with "Command plugin:webview|webview_show not allowed by ACL".
   */
  show(args?: WindowLabel): Promise<null>;
  /**
   * @remarks Refused by this application's grants: rejects with "Command plugin:webview|webview_hide not allowed by ACL".
   */
  hide(args?: WindowLabel): Promise<null>;
  /**
   * Forgets the cookies, storage and cache of the web view's profile.
   * @remarks Refused by this application's grants: rejects with "Command plugin:webview|clear_all_browsing_data not allowed by ACL".
   */
  clearAllBrowsingData(args?: WindowLabel): Promise<null>;
  /**
   * Closes the web view and so its window.
   * @remarks Refused by this application's grants: rejects with "Command plugin:webview|webview_close not allowed by ACL".
   */
  close(args?: WindowLabel): Promise<null>;
  /**
   * The web view fills its window: sets the window's client area.
   * @remarks Refused by this application's grants: rejects with "Command plugin:webview|set_webview_size not allowed by ACL".
   */
  setSize(args: WindowLabel & Size): Promise<null>;
  /**
   * Only `{x: 0, y: 0}`: the web view fills its window.
   * @remarks Refused by this application's grants: rejects with "Command plugin:webview|set_webview_position not allowed by ACL".
   */
  setPosition(args: WindowLabel & Position): Promise<null>;
  /**
   * Only `true`: the web view always follows its window.
   * @remarks Refused by this application's grants: rejects with "Command plugin:webview|set_webview_auto_resize not allowed by ACL".
   */
  setAutoResize(args: WindowLabel & { value: boolean }): Promise<null>;
  /**
   * Only into its own window: a window holds one web view.
   * @remarks Refused by this application's grants: rejects with "Command plugin:webview|reparent not allowed by ACL".
   */
  reparent(args: WindowLabel & { window: string }): Promise<null>;
  /**
   * Refused: a window holds one web view; `webviewWindow.create` makes a window with its own.
   * @remarks Refused by this application's grants: rejects with "Command plugin:webview|create_webview not allowed by ACL".
   */
  create(args?: object): Promise<never>;
}

/**
 * A window the page makes, with its web view: its label (letters, digits, `-`, `_`, `/`, `:`;
 * not a window's already), its page (a path among the application's pages, or a web address)
 * and the configuration's window settings by their names. Its pages get the grants whose
 * windows name its label, when they are local by the origin rule.
 */
export interface WindowOptions {
  label: string;
  url?: string;
  title?: string;
  width?: number; height?: number;
  minWidth?: number; minHeight?: number; maxWidth?: number; maxHeight?: number;
  x?: number; y?: number;
  theme?: Theme | null;
  center?: boolean; resizable?: boolean; maximizable?: boolean; minimizable?: boolean;
  closable?: boolean; decorations?: boolean; alwaysOnTop?: boolean; alwaysOnBottom?: boolean;
  skipTaskbar?: boolean; visible?: boolean; focus?: boolean; fullscreen?: boolean;
  maximized?: boolean; transparent?: boolean;
}

export interface WebviewWindowCalls {
  /**
   * Opens a new window with its web view.
   * @remarks Refused by this application's grants: rejects with "Command plugin:webview|create_webview_window not allowed by ACL".
   */
  create(args: WindowOptions | { options: WindowOptions }): Promise<null>;
}

/** A tray icon's id and the icon to show: an image's id, or an image file's bytes. */
export type TrayIconImage = number | ArrayBuffer | Uint8Array | number[];

export interface TrayOptions {
  /** Made up (`tray-1`, ...) when left out. */
  id?: string;
  icon?: TrayIconImage | null;
  /** A menu's id (`menu.create({kind: 'menu'})`). */
  menu?: number | null;
  tooltip?: string | null;
  title?: string | null;
  visible?: boolean;
  menuOnLeftClick?: boolean;
}

/**
 * Served only for an application whose configuration has `app.trayIcon`; elsewhere every call
 * rejects with "plugin tray not found".
 */
export interface TrayCalls {
  /** Resolves with the new icon's id. */
  create(args?: TrayOptions): Promise<string>;
  /** The id again, or `null` when there is no such icon. */
  getById(args: { id: string }): Promise<string | null>;
  /** Withdraws the icon from the tray. */
  removeById(args: { id: string }): Promise<null>;
  setIcon(args: { id: string; icon: TrayIconImage | null }): Promise<null>;
  setMenu(args: { id: string; menu: number | null }): Promise<null>;
  setTooltip(args: { id: string; tooltip: string | null }): Promise<null>;
  setTitle(args: { id: string; title: string | null }): Promise<null>;
  setVisible(args: { id: string; visible: boolean }): Promise<null>;
  /** Accepted with no effect: icons reach the tray as pixels, not files. */
  setTempDirPath(args: { id: string; path: string | null }): Promise<null>;
  /** Accepted with no effect: template icons belong to another system. */
  setIconAsTemplate(args: { id: string; asTemplate: boolean }): Promise<null>;
  /** Sets the icon; the template flag has no effect. */
  setIconWithAsTemplate(args: { id: string; icon: TrayIconImage | null; asTemplate: boolean }): Promise<null>;
  setShowMenuOnLeftClick(args: { id: string; onLeft: boolean }): Promise<null>;
  /** A click on any tray icon; chosen menu items arrive as `menu.onItemActivated`'s event. */
  onClick(handler: HullEventHandler<TrayClick>): Promise<UnlistenFn>;
}

export interface OpenerCalls {
  /** Opens the address in the user's default handler. */
  openUrl(url: string, program?: string): Promise<void>;
  /**
   * Would open a file or folder in its default program.
   * @remarks Refused by this application's grants: rejects with "Command plugin:opener|open_path not allowed by ACL".
   */
  openPath(path: string, program?: string): Promise<void>;
  /** Shows the items selected in the file manager. */
  revealItemInDir(paths: string | string[]): Promise<null>;
}

/** A file type a file dialog offers: extensions without the dot, or `*` for any. */
export interface DialogFilter { name: string; extensions: string[]; }

export interface DialogOpenOptions {
  title?: string;
  /** Several files; the answer is then a list. */
  multiple?: boolean;
  /** A folder instead of files. */
  directory?: boolean;
  filters?: DialogFilter[];
  /** The folder the dialog starts in (absolute). */
  startFolder?: string;
}

export interface DialogSaveOptions {
  title?: string;
  filters?: DialogFilter[];
  startFolder?: string;
  suggestedName?: string;
}

export type DialogKind = 'info' | 'warning' | 'error';

export interface DialogMessageOptions { message: string; title?: string; kind?: DialogKind; okLabel?: string; }
export interface DialogAskOptions { message: string; title?: string; kind?: DialogKind; yesLabel?: string; noLabel?: string; }
export interface DialogConfirmOptions { message: string; title?: string; kind?: DialogKind; okLabel?: string; cancelLabel?: string; }

/**
 * Text on the desktop's clipboard: written at any time, read only while one of the
 * application's windows has the focus. An application turns the `clipboard` facility on and
 * grants it.
 */
export interface ClipboardCalls {
  /**
   * The clipboard's text, or `null` when it holds none.
   * @remarks Refused by this application's grants: rejects with "Command plugin:clipboard|read_text not allowed by ACL".
   */
  readText(): Promise<string | null>;
  /**
   * Puts `text` on the clipboard; `null` once there.
   * @remarks Refused by this application's grants: rejects with "Command plugin:clipboard|write_text not allowed by ACL".
   */
  writeText(args: { text: string }): Promise<null>;
}

/**
 * The system's dialogs, modal to the calling window, one at a time per window (a second call
 * while one shows is refused). What a file dialog returns, the `fs` calls of that window's pages
 * may use. An application turns the `dialog` facility on and grants it.
 */
export interface DialogCalls {
  /**
   * The chosen path (a list with `multiple`), or `null` when cancelled.
   * @remarks Refused by this application's grants: rejects with "Command plugin:dialog|open not allowed by ACL".
   */
  open(args?: DialogOpenOptions): Promise<string | string[] | null>;
  /**
   * The path to save to, or `null` when cancelled.
   * @remarks Refused by this application's grants: rejects with "Command plugin:dialog|save not allowed by ACL".
   */
  save(args?: DialogSaveOptions): Promise<string | null>;
  /**
   * Shows a message; `null` once dismissed.
   * @remarks Refused by this application's grants: rejects with "Command plugin:dialog|message not allowed by ACL".
   */
  message(args: DialogMessageOptions): Promise<null>;
  /**
   * `true` for Yes, `false` for No or a dismissed dialog.
   * @remarks Refused by this application's grants: rejects with "Command plugin:dialog|ask not allowed by ACL".
   */
  ask(args: DialogAskOptions): Promise<boolean>;
  /**
   * `true` for OK, `false` for Cancel or a dismissed dialog.
   * @remarks Refused by this application's grants: rejects with "Command plugin:dialog|confirm not allowed by ACL".
   */
  confirm(args: DialogConfirmOptions): Promise<boolean>;
}

/** What `fs.stat` and `fs.readDir` call an entry: a link is described, never followed. */
export type FsEntryKind = 'file' | 'folder' | 'link' | 'other';

export interface FsStat { kind: FsEntryKind; size: number; modifiedMs: number; readonly: boolean; }

export interface FsEntry { name: string; kind: FsEntryKind; }

/**
 * Files in the application's data folder and in what a dialog returned to the calling window;
 * paths are absolute. An application turns the `fs` facility on and grants it.
 */
export interface FsCalls {
  /**
   * The file's bytes.
   * @remarks Refused by this application's grants: rejects with "Command plugin:fs|read_file not allowed by ACL".
   */
  readFile(args: { path: string }): Promise<ArrayBuffer>;
  /**
   * The file's text, read as UTF-8.
   * @remarks Refused by this application's grants: rejects with "Command plugin:fs|read_text_file not allowed by ACL".
   */
  readTextFile(args: { path: string }): Promise<string>;
  /**
   * Creates or replaces the file with the bytes, or adds them to its end with `append`.
   * @remarks Refused by this application's grants: rejects with "Command plugin:fs|write_file not allowed by ACL".
   */
  writeFile(args: { path: string; data: ArrayBuffer | ArrayBufferView; append?: boolean }): Promise<null>;
  /**
   * Creates or replaces the file with the text as UTF-8, or adds it with `append`.
   * @remarks Refused by this application's grants: rejects with "Command plugin:fs|write_text_file not allowed by ACL".
   */
  writeTextFile(args: { path: string; contents: string; append?: boolean }): Promise<null>;
  /**
   * What the entry is, its size and when it last changed.
   * @remarks Refused by this application's grants: rejects with "Command plugin:fs|stat not allowed by ACL".
   */
  stat(args: { path: string }): Promise<FsStat>;
  /**
   * The folder's entries.
   * @remarks Refused by this application's grants: rejects with "Command plugin:fs|read_dir not allowed by ACL".
   */
  readDir(args: { path: string }): Promise<FsEntry[]>;
  /**
   * Makes the folder; with `recursive`, the missing ones on the way too.
   * @remarks Refused by this application's grants: rejects with "Command plugin:fs|mkdir not allowed by ACL".
   */
  mkdir(args: { path: string; recursive?: boolean }): Promise<null>;
  /**
   * Removes a file, a link or an empty folder; with `recursive`, a folder and all in it.
   * @remarks Refused by this application's grants: rejects with "Command plugin:fs|remove not allowed by ACL".
   */
  remove(args: { path: string; recursive?: boolean }): Promise<null>;
}

/** `window.__HULL__`. */
export interface Hull {
  readonly app: AppCalls;
  readonly clipboard: ClipboardCalls;
  readonly core: CoreCalls;
  readonly dialog: DialogCalls;
  readonly dpi: DpiCalls;
  readonly event: EventCalls;
  readonly fs: FsCalls;
  readonly image: ImageCalls;
  readonly menu: MenuCalls;
  /** An empty object: this shell puts nothing in it. */
  readonly mocks: {};
  readonly path: PathCalls;
  readonly tray: TrayCalls;
  readonly webview: WebviewCalls;
  readonly webviewWindow: WebviewWindowCalls;
  readonly window: WindowCalls & { readonly current: CurrentWindow };
  readonly opener: OpenerCalls;
}

/**
 * The bridge `__HULL__` is built on, on every page the shell answers (with or without
 * `globalInterface`): the same `invoke` as `core.invoke`, and the system's name.
 */
export interface HullIpc {
  invoke<T = JsonValue>(command: string, args?: { [key: string]: unknown } | ArrayBuffer | ArrayBufferView): Promise<T>;
  readonly os: string;
}

declare global {
  interface Window {
    /** The shell's page API; `undefined` where the page runs in a plain browser. */
    readonly __HULL__?: Hull;
    /** The bridge under `__HULL__`; `undefined` in a plain browser. */
    readonly __HULL_IPC__?: HullIpc;
    /** The event calls under `__HULL__.event`; `undefined` in a plain browser. */
    readonly __HULL_EVENTS__?: EventCalls;
  }
}
