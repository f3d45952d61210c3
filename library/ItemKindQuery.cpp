/*
 * Passes the question asked before an overwrite to the installed query, or to a built-in one that
 * says no when none is installed.
 */
#include "library/ItemKindQuery.h"

namespace lh {
namespace {

ItemKindQuery*& current() {
    static ItemKindQuery* query = nullptr;
    return query;
}

ItemKindQuery& standard() {
    static ItemKindQuery query;
    return query;
}

}  // namespace

ItemKindQuery::~ItemKindQuery() {
    // A query replaced by a later install leaves the pointer alone when it is destroyed, so its
    // successor stays in use.
    if (current() == this) current() = nullptr;
}

bool ItemKindQuery::prepareOverwrite(ImageSource*) {
    return false;
}
bool ItemKindQuery::secondQuestion(ImageSource*) {
    return false;
}
bool ItemKindQuery::thirdQuestion(ImageSource*) {
    return false;
}

void ItemKindQuery::install() {
    current() = this;
}

ItemKindQuery& ItemKindQuery::installed() {
    ItemKindQuery* query = current();
    return query ? *query : standard();
}

bool askPrepareOverwrite(ImageSource* source) {
    return ItemKindQuery::installed().prepareOverwrite(source);
}

}  // namespace lh
