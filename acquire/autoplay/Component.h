#pragma once

#include <cstdint>
#include <string>

// A small component model of our own, shared by the media-arrival handler
// library and the program that loads it: identifiers, result codes,
// reference-counted interfaces found by identifier, a class factory, a drop
// target and a data object that offers its contents by format name. The
// library is reached only through its plain C exports and these interfaces,
// so the loader and the library agree on nothing else.

namespace lh::com {

// A 128-bit identifier, written {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}.
struct Guid {
    uint32_t data1 = 0;
    uint16_t data2 = 0;
    uint16_t data3 = 0;
    uint8_t data4[8] = {};

    bool operator==(const Guid&) const = default;
    // Braces and hex digits of either case; false for anything else.
    static bool parse(const std::string& text, Guid& out);
    // Upper-case hex digits, in braces.
    std::string text() const;
};

using Result = int32_t;
constexpr Result kOk = 0;                                            // S_OK
constexpr Result kFalse = 1;                                         // S_FALSE
constexpr Result kNoInterface = static_cast<Result>(0x80004002u);    // E_NOINTERFACE
constexpr Result kPointer = static_cast<Result>(0x80004003u);        // E_POINTER
constexpr Result kFail = static_cast<Result>(0x80004005u);           // E_FAIL
constexpr Result kAccessDenied = static_cast<Result>(0x80070005u);   // E_ACCESSDENIED
constexpr Result kOutOfMemory = static_cast<Result>(0x8007000Eu);    // E_OUTOFMEMORY
constexpr Result kNoAggregation = static_cast<Result>(0x80040110u);  // CLASS_E_NOAGGREGATION
constexpr Result kClassNotAvailable =
    static_cast<Result>(0x80040111u);                                   // CLASS_E_CLASSNOTAVAILABLE
constexpr Result kFormatNotOffered = static_cast<Result>(0x80040064u);  // DV_E_FORMATETC

inline bool succeeded(Result result) {
    return result >= 0;
}

// Every interface: found by identifier, kept alive by its count.
class Unknown {
public:
    virtual Result queryInterface(const Guid& iid, void** out) = 0;
    virtual uint32_t addRef() = 0;
    virtual uint32_t release() = 0;

protected:
    ~Unknown() = default;
};

// Makes the objects of one class.
class ClassFactory : public Unknown {
public:
    // `outer` must be null: the classes here are not aggregated.
    virtual Result createInstance(Unknown* outer, const Guid& iid, void** out) = 0;
    // Keeps the library loaded while locked.
    virtual Result lockServer(bool lock) = 0;

protected:
    ~ClassFactory() = default;
};

// Data handed over in a drop, by format name.
class DataObject : public Unknown {
public:
    // The bytes of `format`; kFormatNotOffered when it has none.
    virtual Result getData(const std::string& format, std::string& bytes) = 0;

protected:
    ~DataObject() = default;
};

struct DropPoint {
    int32_t x = 0;
    int32_t y = 0;
};

// Takes what is dropped on it.
class DropTarget : public Unknown {
public:
    virtual Result dragEnter(DataObject* data, uint32_t keyState, DropPoint point,
                             uint32_t* effect) = 0;
    virtual Result dragOver(uint32_t keyState, DropPoint point, uint32_t* effect) = 0;
    virtual Result dragLeave() = 0;
    virtual Result drop(DataObject* data, uint32_t keyState, DropPoint point, uint32_t* effect) = 0;

protected:
    ~DropTarget() = default;
};

// The identifiers of the interfaces above.
extern const Guid kIidUnknown;
extern const Guid kIidClassFactory;
extern const Guid kIidDataObject;
extern const Guid kIidDropTarget;

// The entry points a component library exports, by these names.
using CanUnloadNowFunction = Result (*)();
using GetClassObjectFunction = Result (*)(const Guid* clsid, const Guid* iid, void** out);
using RegisterFunction = Result (*)();

}  // namespace lh::com
