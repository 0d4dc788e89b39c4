// The one way the network's catalogue side files (the valve series, the
// pumps) are read, refused, salvaged and written.  Each file is a header
// line "TERVAN <KIND> <version>" and lines of tab-separated fields, each
// line either beginning an entry or adding to the last one begun; what
// differs between the files is given by a kind:
//
//   struct Kind {
//       using Entry = ...; using Catalogue = ...; using Read = ...;
//       static constexpr std::string_view prefix, header;
//       static constexpr int version; static constexpr const char *file;
//       static std::string RefusedText(SideRefusal why);
//       // Reads one line's fields: a line beginning an entry pushes it
//       // (unread fields left empty) whether or not it reads; false when
//       // the line does not read.
//       static bool ReadLine(const std::vector<std::string_view> &fields, std::vector<Entry> &read);
//       static std::optional<std::string> Fault(const Entry &);
//       static std::string TwiceKept(const Entry &); // read: the first kept
//       static std::string Twice(const Entry &);     // written: refused
//       template <class C> static auto &Entries(C &); // const or not
//       static std::string Bytes(const Catalogue &);
//   };
//
// Read::catalogue, Read::refused, Read::laterVersion and Read::messages as
// in ValveCatalogueRead.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/recordfile.h"
#include "platform/sidefile.h"
#include "platform/sidetext.h"

namespace tervan {

template <class Kind>
struct SideCatalogue {
    using Entry = typename Kind::Entry;
    using Catalogue = typename Kind::Catalogue;
    using Read = typename Kind::Read;

    static const Entry *Find(const Catalogue &c, std::string_view name) {
        for (const Entry &e : Kind::Entries(c))
            if (e.name == name)
                return &e;
        return nullptr;
    }

    // The entries of the file's lines; a line that does not read refuses
    // the whole text, or when salvaging spoils the entry it belongs to (an
    // entry's first line that does not read, the entry after it), which is
    // left out.
    static std::optional<std::vector<Entry>> EntriesOfLines(const std::vector<std::string_view> &lines,
                                                            bool salvage) {
        std::vector<Entry> read;
        std::vector<bool> spoiled;
        for (const std::string_view line : lines) {
            if (line.empty())
                continue;
            const size_t before = read.size();
            const bool good = Kind::ReadLine(SideFields(line), read);
            if (read.size() != before)
                spoiled.push_back(!good);
            if (!good) {
                if (!salvage)
                    return std::nullopt;
                if (!spoiled.empty())
                    spoiled.back() = true;
            }
        }
        std::vector<Entry> out;
        for (size_t i = 0; i < read.size(); ++i)
            if (!spoiled[i])
                out.push_back(std::move(read[i]));
        return out;
    }

    // The sound entries, the first of a repeated name; the others told.
    static void Take(std::vector<Entry> read, Read &out) {
        for (Entry &e : read) {
            if (const std::optional<std::string> fault = Kind::Fault(e))
                out.messages.push_back(*fault + " Παραλείφθηκε.");
            else if (Find(out.catalogue, e.name))
                out.messages.push_back(Kind::TwiceKept(e));
            else
                Kind::Entries(out.catalogue).push_back(std::move(e));
        }
    }

    static Read Refused(SideRefusal why) {
        Read out;
        out.refused = true;
        out.laterVersion = why == SideRefusal::LaterVersion;
        out.messages.push_back(Kind::RefusedText(why));
        return out;
    }

    static Read Parse(std::string_view bytes) {
        if (SideVersion(bytes, Kind::prefix) > Kind::version)
            return Refused(SideRefusal::LaterVersion);
        const std::optional<SideLines> body = SideBody(bytes, Kind::header);
        if (!body)
            return Refused(SideRefusal::Damaged);
        std::optional<std::vector<Entry>> read = EntriesOfLines(body->lines, false);
        if (!read)
            return Refused(SideRefusal::Damaged);
        Read out;
        Take(std::move(*read), out);
        return out;
    }

    static Catalogue Salvage(std::string_view bytes) {
        Read out;
        Take(*EntriesOfLines(SideSalvageLines(bytes, Kind::prefix).lines, true), out);
        return out.catalogue;
    }

    // The folder's file; a missing file gives nothing and no message.
    static Read ReadFolder(const std::filesystem::path &folder) {
        std::optional<std::string> bytes;
        try {
            bytes = ReadSideFile(folder / Kind::file);
        } catch (const SideFileTooLarge &) {
            return Refused(SideRefusal::TooLarge);
        } catch (const std::exception &) { // unreadable, no memory
            return Refused(SideRefusal::Damaged);
        }
        if (!bytes)
            return {};
        return Parse(*bytes);
    }

    static std::optional<std::string> Write(const std::filesystem::path &folder, const Catalogue &catalogue,
                                            bool keepSalvaged) {
        const std::vector<Entry> &entries = Kind::Entries(catalogue);
        for (size_t i = 0; i < entries.size(); ++i) {
            if (std::optional<std::string> fault = Kind::Fault(entries[i]))
                return fault;
            for (size_t j = 0; j < i; ++j)
                if (entries[j].name == entries[i].name)
                    return Kind::Twice(entries[i]);
        }
        std::optional<std::string> old;
        try {
            old = ReadSideFile(folder / Kind::file);
        } catch (const std::exception &) {
            // too large or unreadable: nothing of it can be kept
        }
        if (old && SideVersion(*old, Kind::prefix) > Kind::version)
            throw RecordFileError(std::string(Kind::file) + " is of a later version");
        Catalogue next = catalogue;
        if (keepSalvaged && old && Parse(*old).refused) {
            // the entries a damaged file still holds are kept after these
            Catalogue salvaged = Salvage(*old);
            for (Entry &e : Kind::Entries(salvaged))
                if (!Find(next, e.name))
                    Kind::Entries(next).push_back(std::move(e));
        }
        const std::string bytes = Kind::Bytes(next);
        if (old && *old == bytes)
            return std::nullopt;
        CommitSideFile(folder, Kind::file, bytes);
        return std::nullopt;
    }
};

} // namespace tervan
