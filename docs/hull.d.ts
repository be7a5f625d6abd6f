// The page API of `window.__HULL__`; see page-api.md for every call's answers and errors.

export type JsonValue = null | boolean | number | string | JsonValue[] | { [key: string]: JsonValue };

export interface Size { width: number; height: number; }
export interface Position { x: number; y: number; }
export interface Monitor {
  name: string;
  position: Position;
  size: Size;
  workArea: { position: Position; size: Size };
  scaleFactor: number;
}
export type Theme = 'light' | 'dark';

export type EventTarget =
  | string
  | { kind: 'Any' }
  | { kind: 'Window' | 'Webview' | 'AnyLabel'; label: string };

export interface HullEvent<T = JsonValue> { event: string; id: number; payload: T; }
export type EventHandler<T = JsonValue> = (event: HullEvent<T>) => void;
export type UnlistenFn = () => Promise<null>;

export interface WindowLabel { label?: string; }

/** Bytes as the page passes them: a buffer, a view, or an array of integers from 0 to 255. */
export type ByteSource = ArrayBuffer | ArrayBufferView | number[];
/** A resource's id: an image or a menu. */
export type Rid = number;

export type FolderName =
  | 'home' | 'desktop' | 'document' | 'download' | 'picture' | 'audio' | 'video' | 'public'
  | 'template' | 'font' | 'config' | 'data' | 'localData' | 'cache' | 'runtime' | 'temp'
  | 'executable' | 'resource' | 'appConfig' | 'appData' | 'appLocalData' | 'appCache' | 'appLog';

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
  setAsWindowsMenuForNSApp(args?: object): Promise<null>;
  setAsHelpMenuForNSApp(args?: object): Promise<null>;
  isChecked(args: { rid: Rid }): Promise<boolean>;
  setChecked(args: { rid: Rid; checked: boolean }): Promise<null>;
  setIcon(args: { rid: Rid; icon: Rid }): Promise<null>;
  /** Frees the resource of that id (`plugin:resources|close`). */
  close(args: { rid: Rid }): Promise<null>;
  /** An item the user activated (not a predefined one): its id. */
  onItemActivated(handler: EventHandler<{ id: Rid }>): Promise<UnlistenFn>;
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

export interface CurrentWindow extends WindowCalls {
  onResized(handler: EventHandler<Size>): Promise<UnlistenFn>;
  onMoved(handler: EventHandler<Position>): Promise<UnlistenFn>;
  onFocus(handler: EventHandler<null>): Promise<UnlistenFn>;
  onBlur(handler: EventHandler<null>): Promise<UnlistenFn>;
  onCloseRequested(handler: EventHandler<null>): Promise<UnlistenFn>;
  onThemeChanged(handler: EventHandler<Theme>): Promise<UnlistenFn>;
  onScaleChanged(handler: EventHandler<{ scaleFactor: number; size: Size }>): Promise<UnlistenFn>;
  onDragDrop(handler: EventHandler<{ paths: string[]; position: Position }>): Promise<UnlistenFn>;
}

export interface Hull {
  readonly app: {
    getName(): Promise<string>;
    getVersion(): Promise<string>;
    getIdentifier(): Promise<string>;
    getHullVersion(): Promise<string>;
    getBundleType(): Promise<'deb' | 'rpm' | 'msi' | 'nsis' | 'appimage' | 'unknown'>;
    supportsMultipleWindows(): Promise<boolean>;
    onThemeChanged(handler: EventHandler<Theme>): Promise<UnlistenFn>;
    onExitRequested(handler: EventHandler<null>): Promise<UnlistenFn>;
  };
  readonly core: {
    invoke<T = JsonValue>(command: string, args?: { [key: string]: unknown } | ArrayBuffer | ArrayBufferView): Promise<T>;
    readonly os: 'linux' | 'windows';
  };
  readonly dpi: {
    toPhysical(size: Size, scale: number): Size;
    toLogical(size: Size, scale: number): Size;
  };
  readonly event: {
    listen<T = JsonValue>(event: string, handler: EventHandler<T>, options?: { target?: EventTarget }): Promise<UnlistenFn>;
    once<T = JsonValue>(event: string, handler: EventHandler<T>, options?: { target?: EventTarget }): Promise<UnlistenFn>;
    emit(event: string, payload?: unknown): Promise<null>;
    emitTo(target: EventTarget, event: string, payload?: unknown): Promise<null>;
    listenToApp<T = JsonValue>(event: string, handler: EventHandler<T>): Promise<UnlistenFn>;
  };
  readonly image: ImageCalls;
  readonly menu: MenuCalls;
  readonly mocks: {};
  readonly path: PathCalls;
  readonly tray: { [call in 'create' | 'getById' | 'removeById']: (args?: object) => Promise<unknown> };
  readonly webview: {
    getAll(): Promise<{ label: string; windowLabel: string }[]>;
    position(args?: WindowLabel): Promise<Position>;
    size(args?: WindowLabel): Promise<Size>;
    toggleDevtools(): Promise<null>;
  };
  /** Not granted to the front end: `create` is refused with "Command plugin:webview|create_webview_window not allowed by ACL". */
  readonly webviewWindow: { create(args?: object): Promise<never> };
  readonly window: WindowCalls & { readonly current: CurrentWindow };
  readonly opener: {
    openUrl(url: string, program?: string): Promise<void>;
    openPath(path: string, program?: string): Promise<void>;
    revealItemInDir(paths: string | string[]): Promise<null>;
  };
}

declare global {
  interface Window { readonly __HULL__: Hull; }
}
