/*
 * Shows four image settings on a preferences page and writes them back when the page is applied.
 * Both radio groups use one pair of helpers, in which a choice's code is its index in the group's
 * control table. The sort order found at initialisation is remembered, so that applying touches
 * the collections only when the choice differs from it.
 */
#include "app/EditingPage.h"

#include "library/PhotoLibrary.h"
#include "platform/qt/Dialog.h"
#include "shared/settings/SettingsAccess.h"

namespace lh {

namespace {

constexpr const char* kImageOrderBy = "ImageOrderBy";
constexpr const char* kImageCroppingPref = "ImageCroppingPref";
constexpr const char* kImageAutoDownsize = "ImageAutoDownsize";
constexpr const char* kImageOverwriteOnEdit = "ImageOverwriteOnEdit";

}  // namespace

void EditingPage::checkCode(const int32_t (&radios)[4], int32_t code) {
    // A stored code the page does not know shows the first choice.
    if (code < 0 || code > 3) code = 0;
    for (int32_t i = 0; i < 4; ++i) dialog()->setChecked(radios[i], i == code);
}

// The first checked radio wins; a group with none checked counts as code 0, the same fallback
// checkCode uses.
int32_t EditingPage::checkedCode(const int32_t (&radios)[4]) const {
    for (int32_t i = 0; i < 4; ++i)
        if (dialog()->isChecked(radios[i])) return i;
    return 0;
}

void EditingPage::onInitDialog() {
    SettingsAccess& settings = this->settings();
    // This one value stands for the whole page: without it the other three are not read, even if
    // stored. The -1 equals no radio code, so the next apply resets every collection's order.
    if (!settings.exists(kImageOrderBy)) {
        initialOrder_ = -1;
        setDefaults();
        return;
    }
    initialOrder_ = settings.readDword(kImageOrderBy);
    checkCode(kOrderRadios, initialOrder_);
    checkCode(kCropRadios, settings.readDword(kImageCroppingPref));
    dialog()->setChecked(kAutoDownsize, settings.readBool(kImageAutoDownsize));
    // The box says keep and the setting says overwrite, so the value is inverted here and again on
    // apply: a stored true shows an unchecked box.
    dialog()->setChecked(kKeepOriginal, !settings.readBool(kImageOverwriteOnEdit));
}

void EditingPage::setDefaults() {
    checkCode(kOrderRadios, 0);
    checkCode(kCropRadios, 0);
    dialog()->setChecked(kAutoDownsize, false);
    dialog()->setChecked(kKeepOriginal, true);
}

bool EditingPage::onCommand(int32_t control, int32_t notification) {
    if (control != kDefaults || notification != DialogMessage::kClicked) return false;
    setDefaults();
    return true;
}

void EditingPage::onApplyValues() {
    const int32_t order = checkedCode(kOrderRadios);
    if (order != initialOrder_ && services().library) {
        // Every collection follows the new default from now on.
        PhotoLibrary& library = *services().library;
        for (int32_t i = 0; i < library.collectionCount(); ++i)
            library.setCollectionSortOrder(library.collectionIdAt(i), -1);
    }
    SettingsAccess& settings = this->settings();
    settings.writeDword(kImageOrderBy, order);
    settings.writeDword(kImageCroppingPref, checkedCode(kCropRadios));
    settings.writeBool(kImageAutoDownsize, dialog()->isChecked(kAutoDownsize));
    settings.writeBool(kImageOverwriteOnEdit, !dialog()->isChecked(kKeepOriginal));
}

}  // namespace lh
