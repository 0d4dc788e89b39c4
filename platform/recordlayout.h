// The layout of a record type, declared once: each field of the structure
// with its offset (and width for texts).  The same layout reads a record
// into the structure and writes the structure into a record, so that the two
// directions can never disagree.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/recordfile.h"

namespace tervan {

// Where one declared field of a record lies (RecordLayout::at), found once:
// a reader of many records takes the field straight from each record's
// bytes at its offset, as Record reads it, without naming it every time.
template <class M>
struct FieldAt {
    size_t offset = 0, width = 0;
    // The field of `record` (the bytes of one whole record): a number
    // little-endian, a text field's stored bytes undecoded.
    auto of(std::string_view record) const {
        if constexpr (std::is_same_v<M, std::string>) {
            return record.substr(offset, width);
        } else {
            static_assert(std::is_arithmetic_v<M>);
            if (offset + sizeof(M) > record.size())
                throw RecordFileError("field beyond the end of the record");
            M v;
            std::memcpy(&v, record.data() + offset, sizeof(M));
            return v;
        }
    }
};

template <class T>
class RecordLayout {
public:
    // A field of the structure, as a layout names it.
    using Member = std::variant<std::int16_t T::*, std::int32_t T::*, float T::*, std::string T::*>;

    explicit RecordLayout(size_t length) : length_(length) {}

    size_t length() const { return length_; }

    RecordLayout &i16(std::int16_t T::*member, size_t offset) { return add(member, offset, 2, Kind::I16); }
    RecordLayout &i32(std::int32_t T::*member, size_t offset) { return add(member, offset, 4, Kind::I32); }
    RecordLayout &f32(float T::*member, size_t offset) { return add(member, offset, 4, Kind::F32); }
    // Code page 1253 text, blank-padded.
    RecordLayout &text(std::string T::*member, size_t offset, size_t width) {
        return add(member, offset, width, Kind::Text);
    }
    // Bytes kept as they are (fields nobody interprets).
    RecordLayout &raw(std::string T::*member, size_t offset, size_t width) {
        return add(member, offset, width, Kind::Raw);
    }

    // The same layout with only the fields `members`, each at its offset and
    // in its coding: reading through it decodes those alone and leaves the
    // other members as a new structure holds them.  For a reader that needs
    // a few fields of many records.  Throws for a field not declared here.
    RecordLayout part(std::initializer_list<Member> members) const {
        RecordLayout p(length_);
        for (const Member &m : members) {
            const auto it =
                std::find_if(fields_.begin(), fields_.end(), [&](const Field &f) { return f.member == m; });
            if (it == fields_.end())
                throw RecordFileError("field not declared in the record layout");
            p.fields_.push_back(*it);
        }
        return p;
    }

    // The bytes the fields cover, from the first to just past the last
    // ({0, 0} for a layout without fields).
    struct Span {
        size_t from = 0, to = 0;
    };
    Span span() const {
        Span s;
        for (size_t i = 0; i < fields_.size(); ++i) {
            const Field &f = fields_[i];
            s.from = i == 0 ? f.offset : std::min(s.from, f.offset);
            s.to = std::max(s.to, f.offset + f.width);
        }
        return s;
    }

    T read(const Record &r) const {
        T v{};
        for (const Field &f : fields_)
            readField(f, r, v);
        return v;
    }

    // A record of the structure; bytes no field covers are zero.
    Record write(const T &v) const {
        Record r(length_);
        for (const Field &f : fields_)
            writeField(f, v, r);
        return r;
    }

    // One declared field of a record, read or written alone.
    template <class M>
    M get(const Record &r, M T::*member) const {
        const Field &f = find(member);
        if constexpr (std::is_same_v<M, std::int16_t>)
            return r.i16(f.offset);
        else if constexpr (std::is_same_v<M, std::int32_t>)
            return r.i32(f.offset);
        else if constexpr (std::is_same_v<M, float>)
            return r.f32(f.offset);
        else
            return f.kind == Kind::Text ? r.text(f.offset, f.width) : r.bytes().substr(f.offset, f.width);
    }
    template <class M>
    void set(Record &r, M T::*member, const M &value) const {
        const Field &f = find(member);
        if constexpr (std::is_same_v<M, std::int16_t>) {
            r.setI16(f.offset, value);
        } else if constexpr (std::is_same_v<M, std::int32_t>) {
            r.setI32(f.offset, value);
        } else if constexpr (std::is_same_v<M, float>) {
            r.setF32(f.offset, value);
        } else {
            T v{};
            v.*member = value;
            writeField(f, v, r);
        }
    }
    // Where a declared field lies, for a reader that takes it from many
    // records (FieldAt::of).  Throws for a field not declared here.
    template <class M>
    FieldAt<M> at(M T::*member) const {
        const Field &f = find(member);
        return FieldAt<M>{f.offset, f.width};
    }
    // The stored bytes of a text field, undecoded.
    std::string_view raw(const Record &r, std::string T::*member) const {
        const Field &f = find(member);
        return std::string_view(r.bytes()).substr(f.offset, f.width);
    }

private:
    enum class Kind { I16, I32, F32, Text, Raw };
    struct Field {
        Member member;
        size_t offset;
        size_t width;
        Kind kind;
    };

    static void readField(const Field &f, const Record &r, T &v) {
        switch (f.kind) {
        case Kind::I16:
            v.*std::get<std::int16_t T::*>(f.member) = r.i16(f.offset);
            break;
        case Kind::I32:
            v.*std::get<std::int32_t T::*>(f.member) = r.i32(f.offset);
            break;
        case Kind::F32:
            v.*std::get<float T::*>(f.member) = r.f32(f.offset);
            break;
        case Kind::Text:
            v.*std::get<std::string T::*>(f.member) = r.text(f.offset, f.width);
            break;
        case Kind::Raw:
            v.*std::get<std::string T::*>(f.member) = r.bytes().substr(f.offset, f.width);
            break;
        }
    }

    static void writeField(const Field &f, const T &v, Record &r) {
        switch (f.kind) {
        case Kind::I16:
            r.setI16(f.offset, v.*std::get<std::int16_t T::*>(f.member));
            break;
        case Kind::I32:
            r.setI32(f.offset, v.*std::get<std::int32_t T::*>(f.member));
            break;
        case Kind::F32:
            r.setF32(f.offset, v.*std::get<float T::*>(f.member));
            break;
        case Kind::Text:
            r.setText(f.offset, f.width, v.*std::get<std::string T::*>(f.member));
            break;
        case Kind::Raw: {
            std::string bytes = v.*std::get<std::string T::*>(f.member);
            bytes.resize(f.width, '\0');
            r.bytes().replace(f.offset, f.width, bytes);
            break;
        }
        }
    }

    template <class M>
    const Field &find(M T::*member) const {
        for (const Field &f : fields_)
            if (const auto *m = std::get_if<M T::*>(&f.member); m && *m == member)
                return f;
        throw RecordFileError("field not declared in the record layout");
    }

    RecordLayout &add(Member member, size_t offset, size_t width, Kind kind) {
        if (offset + width > length_)
            throw RecordFileError("field beyond the end of the record layout");
        fields_.push_back(Field{member, offset, width, kind});
        return *this;
    }

    size_t length_;
    std::vector<Field> fields_;
};

} // namespace tervan
