/*
 * Shows the shell's open, save and folder dialogs and task dialogs, each modal to the parent
 * window, and answers through the given callback. choose_files makes the COM dialog, describe sets
 * its options, title, name, folder and filters, and chosen_paths reads the result. Each path ends
 * in exactly one call to done: an error, an empty optional when cancelled, or the chosen paths.
 * COM objects are released by the Released guard at scope end.
 */
#include "win32_dialogs.h"

#include "hresult_text.h"

#include "hull/windows_text.h"

#include <commctrl.h>
#include <shobjidl.h>

#include <utility>

namespace hull::win32_dialogs {
namespace {

using Kind = platform::FileDialogRequest::Kind;

// Releases a COM object at the end of the scope.
template <class T> struct Released {
    // Filled directly through &raw by the COM calls that return objects, and released once when
    // the guard leaves scope.
    T* raw = nullptr;
    ~Released() {
        if (raw)
            raw->Release();
    }
    T* operator->() const { return raw; }
};

// Joins the action's description with the text of the failing HRESULT, separated by a colon.
Error failure(std::string_view what, HRESULT result) {
    return Error{std::string(what) + ": " + hresult_text(result)};
}

Result<std::string> path_of(IShellItem* item) {
    PWSTR name = nullptr;
    if (HRESULT got = item->GetDisplayName(SIGDN_FILESYSPATH, &name); FAILED(got))
        return failure("the chosen item has no path", got);
    std::string path = narrow(name);
    CoTaskMemFree(name);
    return path;
}

// A multi-file open reads the array of results; every other kind reads the single result.
Result<std::vector<std::string>> chosen_paths(IFileDialog* dialog, Kind kind) {
    std::vector<std::string> paths;
    if (kind == Kind::open_files) {
        Released<IShellItemArray> items;
        if (HRESULT got = static_cast<IFileOpenDialog*>(dialog)->GetResults(&items.raw);
            FAILED(got))
            return failure("the chosen files cannot be read", got);
        DWORD count = 0;
        items->GetCount(&count);
        for (DWORD i = 0; i < count; ++i) {
            Released<IShellItem> item;
            // An item that cannot be fetched is skipped, but an item without a file-system path
            // fails the whole choice.
            if (SUCCEEDED(items->GetItemAt(i, &item.raw))) {
                HULL_TRY(path, path_of(item.raw));
                paths.push_back(std::move(*path));
            }
        }
        return paths;
    }
    Released<IShellItem> item;
    if (HRESULT got = dialog->GetResult(&item.raw); FAILED(got))
        return failure("the chosen file cannot be read", got);
    HULL_TRY(path, path_of(item.raw));
    paths.push_back(std::move(*path));
    return paths;
}

Status describe(IFileDialog* dialog, const platform::FileDialogRequest& request) {
    FILEOPENDIALOGOPTIONS options = 0;
    dialog->GetOptions(&options);
    // The existing options are kept and extended. Choices are limited to file-system paths, and
    // the process's current folder is left unchanged.
    options |= FOS_FORCEFILESYSTEM | FOS_NOCHANGEDIR;
    if (request.kind == Kind::open_files)
        options |= FOS_ALLOWMULTISELECT;
    if (request.kind == Kind::open_folder)
        options |= FOS_PICKFOLDERS;
    if (request.kind == Kind::save)
        options |= FOS_OVERWRITEPROMPT;
    else
        options |= FOS_FILEMUSTEXIST | FOS_PATHMUSTEXIST;
    dialog->SetOptions(options);
    if (request.title)
        dialog->SetTitle(widen(*request.title).c_str());
    if (request.suggested_name)
        dialog->SetFileName(widen(*request.suggested_name).c_str());
    // A start folder that does not parse as a shell item is ignored, so the dialog opens where it
    // would anyway.
    if (request.start_folder) {
        Released<IShellItem> folder;
        if (SUCCEEDED(SHCreateItemFromParsingName(widen(*request.start_folder).c_str(), nullptr,
                                                  IID_IShellItem,
                                                  reinterpret_cast<void**>(&folder.raw))))
            dialog->SetFolder(folder.raw);
    }
    // Folder pickers show no file types, so filters are dropped for them.
    if (!request.filters.empty() && request.kind != Kind::open_folder) {
        std::vector<std::wstring> names, patterns;
        for (const platform::FileFilter& filter : request.filters) {
            std::wstring pattern;
            for (const std::string& extension : filter.extensions)
                pattern += (pattern.empty() ? L"" : L";") +
                           (extension == "*" ? std::wstring(L"*.*") : L"*." + widen(extension));
            names.push_back(widen(filter.name));
            patterns.push_back(std::move(pattern));
        }
        // The specs are built only after both vectors are complete, so the c_str pointers they
        // hold are not moved by later growth.
        std::vector<COMDLG_FILTERSPEC> specs;
        for (std::size_t i = 0; i < names.size(); ++i)
            specs.push_back({names[i].c_str(), patterns[i].c_str()});
        if (HRESULT set = dialog->SetFileTypes(static_cast<UINT>(specs.size()), specs.data());
            FAILED(set))
            return failure("the file types cannot be offered", set);
    }
    return success();
}

// info, and any value outside the three listed, gets the information icon.
PCWSTR icon_for(platform::MessageKind kind) {
    switch (kind) {
    case platform::MessageKind::warning:
        return TD_WARNING_ICON;
    case platform::MessageKind::error:
        return TD_ERROR_ICON;
    case platform::MessageKind::info:
        break;
    }
    return TD_INFORMATION_ICON;
}

} // namespace

void choose_files(HWND parent, const platform::FileDialogRequest& request,
                  platform::Dialogs::FilesDone done) {
    bool save = request.kind == Kind::save;
    Released<IFileDialog> dialog;
    HRESULT made = CoCreateInstance(
        save ? CLSID_FileSaveDialog : CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
        save ? IID_IFileSaveDialog : IID_IFileOpenDialog, reinterpret_cast<void**>(&dialog.raw));
    if (FAILED(made))
        return done(failure("the file dialog cannot be made", made));
    if (auto described = describe(dialog.raw, request); !described)
        return done(Error{described.error()});
    HRESULT shown = dialog->Show(parent);
    // Cancelling is not an error: done receives an empty optional instead.
    if (shown == HRESULT_FROM_WIN32(ERROR_CANCELLED))
        return done(std::optional<std::vector<std::string>>());
    if (FAILED(shown))
        return done(failure("the file dialog cannot be shown", shown));
    auto paths = chosen_paths(dialog.raw, request.kind);
    if (!paths)
        return done(Error{paths.error()});
    done(std::optional(std::move(*paths)));
}

void show_message(HWND parent, const platform::MessageRequest& request,
                  platform::Dialogs::MessageDone done) {
    using Buttons = platform::MessageRequest::Buttons;
    // Custom button IDs, so only the accept button's own ID means yes; the standard cancel ID is
    // neither of these.
    enum : int { accept = 100, reject = 101 };
    bool yes_no = request.buttons == Buttons::yes_no;
    std::wstring accept_label =
        request.accept_label ? widen(*request.accept_label) : (yes_no ? L"&Yes" : L"OK");
    std::wstring reject_label =
        request.reject_label ? widen(*request.reject_label) : (yes_no ? L"&No" : L"Cancel");
    // The labels must outlive TaskDialogIndirect, since the buttons hold pointers into them.
    std::vector<TASKDIALOG_BUTTON> buttons{{accept, accept_label.c_str()}};
    // ok shows only the accept button; every other choice adds the reject button.
    if (request.buttons != Buttons::ok)
        buttons.push_back({reject, reject_label.c_str()});
    std::wstring title = request.title ? widen(*request.title) : L"";
    std::wstring message = widen(request.message);
    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof config;
    config.hwndParent = parent;
    // Escape and the close box answer as the reject button does.
    config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW;
    config.pszWindowTitle = title.c_str();
    config.pszMainIcon = icon_for(request.kind);
    config.pszContent = message.c_str();
    config.pButtons = buttons.data();
    config.cButtons = static_cast<UINT>(buttons.size());
    config.nDefaultButton = accept;
    int pressed = 0;
    if (HRESULT shown = TaskDialogIndirect(&config, &pressed, nullptr, nullptr); FAILED(shown))
        return done(failure("the message cannot be shown", shown));
    // Any answer other than the accept button, including Escape or the close box, reports false.
    done(pressed == accept);
}

} // namespace hull::win32_dialogs
