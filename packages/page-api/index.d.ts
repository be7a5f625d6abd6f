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
  /** An item of the window's menus (not a predefined one) the user activated: its id. */
  'hull://menu-item-activated': { id: Rid };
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

export interface TrayCalls {
  /** @remarks Not served by this build: rejects with "plugin tray not found". */
  create(args?: object): Promise<never>;
  /** @remarks Not served by this build: rejects with "plugin tray not found". */
  getById(args?: object): Promise<never>;
  /** @remarks Not served by this build: rejects with "plugin tray not found". */
  removeById(args?: object): Promise<never>;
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

declare global {
  interface Window {
    /** The shell's page API; `undefined` where the page runs in a plain browser. */
    readonly __HULL__?: Hull;
  }
}
