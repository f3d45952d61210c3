#pragma once

#include <cstdint>
#include <string>

#include "core/Counted.h"
#include "core/DateTime.h"
#include "core/Uuid.h"

namespace lh {

class TaskList;

// A named piece of pending work bound to a tray, whose photos live in the
// item-store file <data folder>/<fileName>.vsq. Every change of name, active
// or new state is saved at once through the owning list.
class Task : public Counted {
public:
    Task(const Uuid& id, const std::string& name, const std::string& fileName, int32_t listID,
         const DateTime& timestamp, bool isActive, bool isNew, TaskList* owner)
        : id_(id),
          name_(name),
          fileName_(fileName),
          listID_(listID),
          isActive_(isActive),
          owner_(owner),
          timestamp_(timestamp),
          isNew_(isNew),
          changed_(isNew) {}

    const Uuid& id() const { return id_; }
    const std::string& name() const { return name_; }
    const std::string& fileName() const { return fileName_; }
    int32_t listID() const { return listID_; }
    const DateTime& timestamp() const { return timestamp_; }
    bool isActive() const { return isActive_; }
    bool isNew() const { return isNew_; }
    // Photos were added to the tray since the program started; never stored.
    bool changed() const { return changed_; }

    void setName(const std::string& name);
    void setActive(bool flag);
    void setNew(bool flag);
    void setChanged(bool flag) { changed_ = flag; }

    // Whether `fileName` is the text form of an identifier as tasks write it
    // (36 characters, lower case, no braces). Only such names are ever used
    // to build a path: the list file may have been changed by hand.
    static bool isValidFileName(const std::string& fileName);

private:
    void save();

    Uuid id_;
    std::string name_;
    std::string fileName_;
    int32_t listID_;
    bool isActive_;
    TaskList* owner_;
    DateTime timestamp_;
    bool isNew_;
    bool changed_;
};

}  // namespace lh
