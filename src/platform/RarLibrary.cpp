/*
 * Exposes the DLL-style calls over RarArchive: each checks its handle or arguments, forwards to
 * the virtual method, and turns std::bad_alloc into NoMemory so allocation failure reaches the
 * caller as a result code; other exceptions are not caught here.
 */
#include "platform/RarLibrary.h"

#include "platform/RarArchive.h"

#include <new>
#include <string>

RarArchive* RarOpenArchive(RarOpenArchiveData& data)
{
    if (data.archiveName == nullptr) {
        data.openResult = RarResult::OpenError;
        return nullptr;
    }
    try {
        // release hands ownership to the caller until RarCloseArchive deletes the handle.
        return RarArchive::Open(data.archiveName, data.openResult).release();
    } catch (const std::bad_alloc&) {
        data.openResult = RarResult::NoMemory;
        return nullptr;
    }
}

void RarSetCallback(RarArchive* handle, RarCallback callback, intptr_t userData)
{
    if (handle != nullptr)
        handle->SetCallback(callback, userData);
}

RarResult RarReadHeader(RarArchive* handle, RarHeaderData& header)
{
    if (handle == nullptr)
        return RarResult::BadArchive;
    try {
        return handle->ReadHeader(header);
    } catch (const std::bad_alloc&) {
        return RarResult::NoMemory;
    }
}

RarResult RarProcessFile(RarArchive* handle, RarOperation operation, const char16_t*, const char16_t* destName)
{
    if (handle == nullptr)
        return RarResult::BadArchive;
    // Extraction needs a target name; destPath is never read.
    if (operation == RarOperation::Extract && destName == nullptr)
        return RarResult::CreateError;
    try {
        return handle->ProcessFile(operation, destName != nullptr ? std::u16string(destName) : std::u16string());
    } catch (const std::bad_alloc&) {
        return RarResult::NoMemory;
    }
}

RarResult RarCloseArchive(RarArchive* handle)
{
    // A null handle is accepted, since deleting null does nothing.
    delete handle;
    return RarResult::Success;
}
