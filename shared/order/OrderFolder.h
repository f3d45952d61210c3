#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shared/crypto/CipherSetup.h"

namespace lh {

class OrderDefinition;

// The numbered order files in the program's data folder, through which the
// main program hands orders to the order wizard: "<title>N.<ext>" after the
// model name of resource string kModelNameString, N from 1, the first free
// number taken.
//
// A file is never seen half-written: FileSystem::replaceFile writes the whole
// text to a temporary file in the same folder whose name the wizard's scan
// never takes (it begins with "." and does not end in the order files'
// extension), and publishes it under its number without replacing anything.
// A document that carries account credentials is stored enciphered, any
// other as plain XML. Files go through the setup's file system.
class OrderFolder {
public:
    static constexpr uint32_t kModelNameString = 248;
    static constexpr const char* kContainer = "Lumenhaven";

    // `folder` is the data folder; `modelName` the model file name ("order.xml").
    OrderFolder(std::string folder, std::string modelName, CipherSetup setup = {});
    ~OrderFolder();

    // The user's data folder and the resource library's model name.
    static OrderFolder standard();

    const std::string& folder() const { return folder_; }
    // "<title>N.<extension in lower case>".
    std::string fileName(int32_t number) const;
    std::string filePath(int32_t number) const;
    // The first number from 1 whose name nothing holds (no file, folder or
    // link), and its path.
    std::string nextFree(int32_t* number) const;

    // Sets the document's "FileId" to the number it is published under and
    // writes it (mode 0600). A number whose name is taken meanwhile gives way
    // to the next free one. Answers that number, or 0 when nothing could be
    // written; no temporary file is left behind then.
    int32_t publish(OrderDefinition& document);
    // The file's bytes: plain text, or enciphered when the document carries
    // credentials. False when it could not be enciphered.
    bool encode(const OrderDefinition& document, std::string& bytes);

    // Reads order file N into the document; false when the file is missing,
    // unreadable (a folder in its place, say), or neither parses nor
    // deciphers to an order document.
    bool read(int32_t number, OrderDefinition& document);
    // Reads a file's bytes in either form: deciphered when they do not hold
    // the text "orderDefinition".
    bool decode(const std::string& bytes, OrderDefinition& document);
    // Deletes order file N; false when it was not there or could not be deleted.
    bool remove(int32_t number) const;
    // The numbers of the order files in the folder, ascending: the names
    // "<title>N.<extension>" with N written without leading zeros.
    std::vector<int32_t> numbers() const;

private:
    bool taken(const std::string& path) const;

    std::string folder_;
    std::string title_;
    std::string extension_;
    CipherSetup setup_;
};

// The order files of the user's data folder (OrderFolder::standard()).
std::string orderFileName(int32_t number);
std::string orderFilePath(int32_t number);
std::string nextFreeOrderFile(int32_t* number);

}  // namespace lh
