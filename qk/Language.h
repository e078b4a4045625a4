// Texts in the player's language. "lang/lang.xml" lists one text table per
// language code; at creation every listed table is read and one is chosen: the
// index's forced code when it names one, else the device's language, else the
// index's default. Layout texts, catalogue descriptions and screens pass their
// texts through `string`, which translates a whole text id or the "#id#"
// markers inside a longer text.
//
// Index: the root's child "languages" carries "default" and "forced"; each of
// its elements names one language by its first attribute, the code as the
// attribute's name and the table's path as its value. A table is a property
// list of text ids to texts; a later element with the same code replaces an
// earlier one.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "qk/Singlton.h"

class Language : public Singlton<Language> {
public:
    void onCreate() override {}

    // The current table's entry for the whole text when there is one;
    // otherwise the text with every "#id#" replaced by the entry for the id, or
    // by the bare id when there is none. Entries are returned as stored, their
    // own markers unexpanded; a text with a single "#" is only looked up whole.
    std::string string(const std::string& text) const;

protected:
    // Reads the index and its tables and selects one. A missing index is
    // logged and leaves no table: texts then come back with bare ids.
    Language();
    friend class Singlton<Language>;

private:
    using Table = std::map<std::string, std::string>;

    static std::shared_ptr<Table> readTable(const std::string& path);
    // The code's table, else the "en" table, else an empty one.
    void select(const std::string& code);
    const std::string* find(const std::string& id) const;

    std::map<std::string, std::shared_ptr<Table>> _tables;
    std::shared_ptr<Table> _current;
};
