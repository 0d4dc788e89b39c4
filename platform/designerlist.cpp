#include "platform/designerlist.h"

#include "foundation/passwordhash.h"
#include "foundation/scrambler.h"
#include "foundation/text.h"
#include "platform/cp1253.h"
#include "platform/recordlayout.h"

namespace tervan {

namespace {

const RecordLayout<ClientRecord> &Layout() {
    static const RecordLayout<ClientRecord> layout = [] {
        RecordLayout<ClientRecord> l(ClientRecord::kLength);
        l.i16(&ClientRecord::Number, 0)
            .raw(&ClientRecord::Name, 2, ClientRecord::kNameWidth)
            .raw(&ClientRecord::Password, 80, kPasswordFieldWidth);
        return l;
    }();
    return layout;
}

} // namespace

ClientRecord ClientRecord::FromRecord(const Record &r) {
    return Layout().read(r);
}

Record ClientRecord::ToRecord() const {
    return Layout().write(*this);
}

std::string ScrambleField(const std::string &utf8, size_t width) {
    std::string bytes = cp1253::Encode(TrimBlanks(utf8));
    bytes.resize(width, ' ');
    return ClientEncode(bytes);
}

std::string UnscrambleField(const std::string &bytes) {
    return TrimBlanks(cp1253::Decode(ClientDecode(bytes)));
}

bool DesignerList::isProtected() const {
    return PasswordFieldProtects(passwordField);
}

bool DesignerList::opensWith(const std::string &typed) const {
    return PasswordMatches(passwordField, typed);
}

bool DesignerList::needsRehash() const {
    return isProtected() && !IsHashedPasswordField(passwordField);
}

bool ReadDesignerList(const std::filesystem::path &folder, DesignerList &list) {
    const auto path = folder / kDesignerListFile;
    if (!std::filesystem::exists(path))
        return false;
    RecordFile file(path, ClientRecord::kLength, RecordFile::Access::ReadOnly);
    list = DesignerList{};
    const std::int32_t n = file.count();
    for (std::int32_t i = 1; i <= n; ++i) {
        const ClientRecord r = ClientRecord::FromRecord(file.read(i));
        list.names.push_back(UnscrambleField(r.Name));
        if (i == 1)
            list.passwordField = ClientDecode(r.Password);
    }
    if (list.passwordField.empty())
        list.passwordField.assign(kPasswordFieldWidth, ' ');
    return true;
}

DesignerList SeedDesignerList() {
    DesignerList list;
    list.names = {"ΟΝΟΜΑ ΜΕΛΕΤΗΤΗ"};
    list.passwordField = MakePasswordField("");
    return list;
}

void WriteDesignerList(const std::filesystem::path &folder, const DesignerList &list) {
    const auto path = folder / kDesignerListFile;
    std::string field = list.passwordField;
    field.resize(kPasswordFieldWidth, ' ');
    const std::string password = ClientEncode(field);
    const auto scratch = ScratchPath(path);
    WriteFlushedFile(scratch, ClientRecord::kLength, [&](RecordFile &out) {
        std::int32_t n = 0;
        for (const std::string &name : list.names) {
            ClientRecord r;
            r.Number = static_cast<std::int16_t>(++n);
            r.Name = ScrambleField(name, ClientRecord::kNameWidth);
            r.Password = password;
            out.write(n, r.ToRecord());
        }
    });
    ReplaceFile(scratch, path);
}

} // namespace tervan
