#include "platform/shortcut.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <vector>

#include "platform/windows/wide.h"

namespace kirvo::platform {
namespace {

// Releases a COM interface when it goes out of scope.
template <typename Interface>
class ComPointer {
public:
    ComPointer() = default;
    ~ComPointer() {
        if (pointer_) pointer_->Release();
    }
    ComPointer(const ComPointer&) = delete;
    ComPointer& operator=(const ComPointer&) = delete;
    Interface* operator->() const { return pointer_; }
    void** out() { return reinterpret_cast<void**>(&pointer_); }

private:
    Interface* pointer_ = nullptr;
};

// COM for the calling thread while the object lives. A thread that already
// has it in another apartment model keeps it as it is.
class ComScope {
public:
    ComScope() : result_(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~ComScope() {
        if (SUCCEEDED(result_)) ::CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;
    bool usable() const { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }
    HRESULT result() const { return result_; }

private:
    HRESULT result_;
};

ShortcutTarget failed(HRESULT result) {
    return {ShortcutRead::Failed, "", static_cast<long>(result)};
}

}  // namespace

ShortcutTarget readShortcutTarget(const std::string& path) {
    const ComScope com;
    if (!com.usable()) return failed(com.result());
    ComPointer<IShellLinkW> link;
    HRESULT result = ::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.out());
    if (FAILED(result)) return failed(result);
    ComPointer<IPersistFile> file;
    result = link->QueryInterface(IID_IPersistFile, file.out());
    if (FAILED(result)) return failed(result);
    // A file that is not a shortcut fails here: rejected, not an error.
    if (FAILED(file->Load(toWide(path).c_str(), STGM_READ))) return {};
    std::vector<wchar_t> target(32768, L'\0');
    result = link->GetPath(target.data(), static_cast<int>(target.size()), nullptr, 0);
    if (FAILED(result)) return failed(result);
    // S_FALSE: the link points at something that is no file.
    if (result != S_OK) return {ShortcutRead::Resolved, "", 0};
    return {ShortcutRead::Resolved, fromWide(target.data()), 0};
}

}  // namespace kirvo::platform
