#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "shared/cdwrite/BlockingCallerWait.h"
#include "shared/cdwrite/EngineRef.h"

namespace lh {

class CallerWait;
class CdDriveSettings;
class CdWriteProgress;

// A session for writing files to a CD: lists the writers, tells whether the
// disc in one can take data, and writes the queued files to it, either as an
// ISO 9660 image added as a new session, or, in copy mode, by copying them
// into the folder where the drive's disc is mounted.
//
// Writers are numbered (units) in a fixed order: the configured drives in the
// order of the settings, then the machine's drives sorted by address, so a
// unit number stored in an order file names the same writer in a later run.
//
// Use from one thread. burn() runs the image builder, the disc writer and the
// copying on worker threads and waits through the CallerWait (by default it
// blocks); progress reaches the CdWriteProgress on the calling thread. One
// burn runs at a time in a process; abort() may be called from any thread.
class CDWriteIface {
public:
    enum BurnResult { BurnFailed = 0, BurnWritten = 1, BurnCancelled = 2 };

    struct UnitInfo {
        std::string address;
        std::string vendor;
        std::string product;
        std::string mountFolder;  // "" when the drive's disc is not mounted
        int64_t capacityLimit = 0;
        bool rewritable = false;
    };

    // `settings` must outlive the session.
    explicit CDWriteIface(const CdDriveSettings& settings);
    virtual ~CDWriteIface();
    CDWriteIface(const CDWriteIface&) = delete;
    CDWriteIface& operator=(const CDWriteIface&) = delete;

    // Lists the writers again; fills `units` (when given) with their numbers.
    int findWriters(std::vector<int>* units = nullptr);
    bool readUnitInfo(UnitInfo& info, int unit);
    bool isRewritable(int unit);
    // Where the unit's disc is mounted, "" when it is not (or no such unit).
    std::string mountFolder(int unit);

    // True when the disc in the session's unit is blank or appendable; any
    // other disc is ejected.
    bool mediaUsable();
    // False also when the unit or its disc cannot be read.
    bool isBlank(int unit);
    // Bytes the disc in the unit can still take; -1 when unknown.
    int64_t capacity(int unit);
    void eject();

    // Cancels the running burn, whatever thread it is called from; does
    // nothing when no burn runs.
    static void abort();

    // Leaves the disc appendable after the next burn whatever the session
    // mode says.
    void setKeepSessionOpen(bool keep);
    // Takes over the write parameters for the next burns; a session mode
    // other than 0, 1 or 2 leaves the mode as it was.
    void applyWriteParams();

    // Writes the queued files. BurnWritten when the disc (or the mounted
    // folder) holds them all. After any other result the files stay queued
    // for another try and lastError() says why.
    int burn();

    // True when the session's unit is a known writer.
    bool ensureReady();

    // Queues a file for the disc; a second call with the same source replaces
    // its destination (a relative path, "\\" or "/" between folders). Nothing
    // is queued when either text is empty.
    void addFile(const std::string& source, const std::string& destination);
    const std::map<std::string, std::string>& files() const { return files_; }

    void setUnit(int unit);
    int unit() const { return unit_; }
    void setEjectAfter(bool eject) { ejectAfter_ = eject; }
    void setCopyMode(bool copy) { copyMode_ = copy; }
    bool copyMode() const { return copyMode_; }
    // Null for no progress reports.
    void setProgress(CdWriteProgress* progress) { progress_ = progress; }
    // Null to block while waiting.
    void setCallerWait(CallerWait* wait) { callerWait_ = wait; }
    void setVolumeLabel(const std::string& label) { volumeLabel_ = label; }
    // Session modes: 0 closes the disc after the session, 1 and 2 keep it
    // appendable. Take effect through applyWriteParams (burn calls it).
    void setWriteParams(bool testWrite, bool burnProof, int multisessionMode);

    bool ready() const { return ready_; }
    // 0 until a burn fails and after a burn that wrote everything, else 1.
    int writeStatus() const { return writeStatus_; }
    const std::string& lastError() const { return lastError_; }

private:
    struct WriteParams {
        bool testWrite = false;
        bool burnProof = true;
        int multisessionMode = 1;
    };

    const std::vector<UnitInfo>& units();
    const UnitInfo* unitInfo(int unit);
    void report(int code, int64_t value);
    int burnImage(CallerWait& wait);
    int copyFiles(CallerWait& wait);

    const CdDriveSettings& settings_;
    EngineRef engine_;
    bool ready_ = false;
    bool ejectAfter_ = false;
    bool copyMode_ = false;
    bool keepSessionOpen_ = false;
    CdWriteProgress* progress_ = nullptr;
    CallerWait* callerWait_ = nullptr;
    BlockingCallerWait blockingWait_;
    int unit_ = 0;
    std::map<std::string, std::string> files_;
    std::string volumeLabel_;
    int writeStatus_ = 0;
    WriteParams params_;
    WriteParams applied_;
    std::string lastError_;
    std::vector<UnitInfo> units_;
    bool unitsListed_ = false;
};

}  // namespace lh
