/*
 * Pulls in the WebView2 SDK. For each listed interface, it specializes hull's iid_of template to
 * return that interface's GUID constant from the SDK, so COM references can look up the identifier
 * from the type alone.
 */
#pragma once

// The WebView2 SDK's declarations, restored by the build, and the identifiers of the interfaces
// the host asks for or implements.
#include <windows.h>

#include <WebView2.h>

#include "com_ref.h"

// Pasting the name after IID_ selects the SDK's GUID variable for that interface. The
// specialization is inline so that every file including this header can share it, and the macro is
// undefined at the end so it does not leak to includers.
#define HULL_INTERFACE_ID(Interface)                                                               \
    template <> inline const IID& iid_of<Interface>() {                                            \
        return IID_##Interface;                                                                    \
    }

namespace hull {

// Names ending in Handler are callback interfaces the runtime calls back through. Names with a
// trailing number, such as ICoreWebView2_22 or ICoreWebView2Frame7, are later revisions obtained
// by querying an object the runtime already returned.
HULL_INTERFACE_ID(ICoreWebView2Environment10)
HULL_INTERFACE_ID(ICoreWebView2EnvironmentOptions)
HULL_INTERFACE_ID(ICoreWebView2Controller4)
HULL_INTERFACE_ID(ICoreWebView2Settings2)
HULL_INTERFACE_ID(ICoreWebView2_2)
HULL_INTERFACE_ID(ICoreWebView2_4)
HULL_INTERFACE_ID(ICoreWebView2_13)
HULL_INTERFACE_ID(ICoreWebView2_22)
HULL_INTERFACE_ID(ICoreWebView2Profile2)
HULL_INTERFACE_ID(ICoreWebView2Frame2)
HULL_INTERFACE_ID(ICoreWebView2Frame7)
HULL_INTERFACE_ID(ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler)
HULL_INTERFACE_ID(ICoreWebView2CreateCoreWebView2ControllerCompletedHandler)
HULL_INTERFACE_ID(ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler)
HULL_INTERFACE_ID(ICoreWebView2WebMessageReceivedEventHandler)
HULL_INTERFACE_ID(ICoreWebView2ContentLoadingEventHandler)
HULL_INTERFACE_ID(ICoreWebView2NewWindowRequestedEventHandler)
HULL_INTERFACE_ID(ICoreWebView2DevToolsProtocolEventReceivedEventHandler)
HULL_INTERFACE_ID(ICoreWebView2FrameCreatedEventHandler)
HULL_INTERFACE_ID(ICoreWebView2WebResourceRequestedEventHandler)
HULL_INTERFACE_ID(ICoreWebView2FrameWebMessageReceivedEventHandler)
HULL_INTERFACE_ID(ICoreWebView2FrameContentLoadingEventHandler)
HULL_INTERFACE_ID(ICoreWebView2FrameDestroyedEventHandler)
HULL_INTERFACE_ID(ICoreWebView2FrameChildFrameCreatedEventHandler)
HULL_INTERFACE_ID(ICoreWebView2DocumentTitleChangedEventHandler)
HULL_INTERFACE_ID(ICoreWebView2WindowCloseRequestedEventHandler)
HULL_INTERFACE_ID(ICoreWebView2NavigationStartingEventHandler)
HULL_INTERFACE_ID(ICoreWebView2NavigationCompletedEventHandler)
HULL_INTERFACE_ID(ICoreWebView2ScriptDialogOpeningEventHandler)
HULL_INTERFACE_ID(ICoreWebView2PermissionRequestedEventHandler)
HULL_INTERFACE_ID(ICoreWebView2PermissionRequestedEventArgs3)
HULL_INTERFACE_ID(ICoreWebView2DownloadStartingEventHandler)
HULL_INTERFACE_ID(ICoreWebView2BytesReceivedChangedEventHandler)
HULL_INTERFACE_ID(ICoreWebView2StateChangedEventHandler)
HULL_INTERFACE_ID(ICoreWebView2WebMessageReceivedEventArgs2)
HULL_INTERFACE_ID(ICoreWebView2File)
HULL_INTERFACE_ID(ICoreWebView2ProcessFailedEventHandler)
HULL_INTERFACE_ID(ICoreWebView2ProcessFailedEventArgs2)
HULL_INTERFACE_ID(ICoreWebView2WebResourceResponseReceivedEventHandler)

} // namespace hull

#undef HULL_INTERFACE_ID
