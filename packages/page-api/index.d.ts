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
/** The events `listenToApp` accepts; it refuses any other name. */
export type AppEventName = 'hull://app-theme-changed' | 'hull://app-exit-requested';

export interface ListenOptions { target?: HullEventTarget; }

export interface EventCalls {
  /** Listens for one of the shell's own events, its payload typed by name. */
  listen<E extends HullEventName>(event: E, handler: HullEventHandler<HullEventMap[E]>, options?: ListenOptions): Promise<UnlistenFn>;
  /** Listens for an event the pages emit, with the payload type you give. */
  listen<T = JsonValue, E extends string = string>(event: E extends HullEventName ? never : E, handler: HullEventHandler<T>, options?: ListenOptions): Promise<UnlistenFn>;
  /** As `listen`, removed after the first event. */
  once<E extends HullEventName>(event: E, handler: HullEventHandler<HullEventMap[E]>, options?: ListenOptions): Promise<UnlistenFn>;
  once<T = JsonValue, E extends string = string>(event: E extends HullEventName ? never : E, handler: HullEventHandler<T>, options?: ListenOptions): Promise<UnlistenFn>;
  /** To every listening page. Names beginning with `hull://` are the shell's own and are refused. */
  emit(event: string, payload?: unknown): Promise<null>;
  /** To the pages in that window or web view only. */
  emitTo(target: HullEventTarget, event: string, payload?: unknown): Promise<null>;
  /** Listens for an application event. */
  listenToApp<E extends AppEventName>(event: E, handler: HullEventHandler<HullEventMap[E]>): Promise<UnlistenFn>;
}

export interface WindowLabel { label?: string; }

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
}

export interface WebviewWindowCalls {
  /**
   * Would open a new window with a web view.
   * @remarks Refused by this application's grants: rejects with "Command plugin:webview|create_webview_window not allowed by ACL".
   */
  create(args?: object): Promise<never>;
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

/** `window.__HULL__`. */
export interface Hull {
  readonly app: AppCalls;
  readonly core: CoreCalls;
  readonly dpi: DpiCalls;
  readonly event: EventCalls;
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

declare global {
  interface Window {
    /** The shell's page API; `undefined` where the page runs in a plain browser. */
    readonly __HULL__?: Hull;
  }
}
