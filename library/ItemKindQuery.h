#pragma once

namespace lh {

class ImageSource;

// Asked before the system writes over a photo file. One default query lives
// for the whole run and answers no to every question; a program installs its
// own, and destroying the installed query brings the default back.
class ItemKindQuery {
public:
    ItemKindQuery() = default;
    ItemKindQuery(const ItemKindQuery&) = delete;
    ItemKindQuery& operator=(const ItemKindQuery&) = delete;
    virtual ~ItemKindQuery();

    // Readies the file to be written over; true when the write may go ahead.
    virtual bool prepareOverwrite(ImageSource* source);
    virtual bool secondQuestion(ImageSource* source);
    virtual bool thirdQuestion(ImageSource* source);

    void install();
    static ItemKindQuery& installed();
};

bool askPrepareOverwrite(ImageSource* source);

}  // namespace lh
