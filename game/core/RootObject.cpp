// The level texts are read with the JSON reader's event interface straight into the records: no
// document tree is built, which keeps the whole level list of a run well inside its time budget.
// The result is what a by-name reader gives: keys present fill their field, absent keys keep the
// default, unknown keys (whatever their value) are skipped, and a value of the wrong type is an error.

#include "core/RootObject.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace twinfall {

namespace {

using GameCore::Models::BaseBlock;
using Json = nlohmann::json;
constexpr int kMaxRotation = RootObject::kMaxRotation;

class RecordReader : public nlohmann::json_sax<Json> {
public:
    explicit RecordReader(RootObject& root) : root_(&root) {}

    bool null() override { return Value(Scalar::Null, 0.0, nullptr); }
    bool boolean(bool v) override { return Value(Scalar::Number, v ? 1.0 : 0.0, nullptr); }
    bool number_integer(number_integer_t v) override { return Integer(static_cast<double>(v), static_cast<int64_t>(v)); }
    bool number_unsigned(number_unsigned_t v) override {
        return Integer(static_cast<double>(v), static_cast<int64_t>(v > INT64_MAX ? INT64_MAX : v));
    }
    bool number_float(number_float_t v, const string_t&) override { return Value(Scalar::Number, v, nullptr); }
    bool string(string_t& v) override { return Value(Scalar::String, 0.0, &v); }
    bool binary(binary_t&) override { return Value(Scalar::Null, 0.0, nullptr); }

    bool start_object(std::size_t) override {
        if (Skipping()) return Nest();
        switch (where_) {
            case Where::Top:
                where_ = Where::Root;
                return true;
            case Where::Blocks:
                root_->blocks.emplace_back();
                where_ = Where::Record;
                return true;
            case Where::Root:
                if (key_ == Key::Blocks) Fail("\"blocks\" must be an array of block records");
                return Nest();
            case Where::Record:
                if (field_ != Field::None) Fail("a block field holds an object");
                return Nest();
            case Where::Done:
                return Nest();
        }
        return true;
    }
    bool end_object() override {
        if (Skipping()) return Unnest();
        if (where_ == Where::Record) where_ = Where::Blocks;
        if (where_ == Where::Root) where_ = Where::Done;
        return true;
    }
    bool start_array(std::size_t) override {
        if (Skipping()) return Nest();
        if (where_ == Where::Root && key_ == Key::Blocks) {
            root_->blocks.clear();  // a repeated key counts once, the last time
            where_ = Where::Blocks;
            return true;
        }
        if (where_ == Where::Blocks) Fail("a block record must be an object");
        if (where_ == Where::Record && field_ != Field::None) Fail("a block field holds an array");
        if (where_ == Where::Top) where_ = Where::Done;  // not an object: no records
        return Nest();
    }
    bool end_array() override {
        if (Skipping()) return Unnest();
        if (where_ == Where::Blocks) where_ = Where::Root;
        return true;
    }
    bool key(string_t& name) override {
        if (Skipping()) return true;
        if (where_ == Where::Root) key_ = name == "blocks" ? Key::Blocks : Key::Other;
        if (where_ == Where::Record) field_ = FieldNamed(name);
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) override {
        throw std::invalid_argument(error.what());
    }

private:
    enum class Where { Top, Root, Blocks, Record, Done };
    enum class Key { Other, Blocks };
    enum class Field { None, Rotation, X, Y, Width, Height, Type };
    enum class Scalar { Null, Number, String };

    static Field FieldNamed(const std::string& name) {
        if (name == "Rotation") return Field::Rotation;
        if (name == "X") return Field::X;
        if (name == "Y") return Field::Y;
        if (name == "Width") return Field::Width;
        if (name == "Height") return Field::Height;
        if (name == "Type") return Field::Type;
        return Field::None;
    }
    [[noreturn]] static void Fail(const std::string& why) { throw std::invalid_argument(why); }

    bool Skipping() const { return skipDepth_ > 0; }
    bool Nest() {
        ++skipDepth_;
        return true;
    }
    bool Unnest() {
        --skipDepth_;
        return true;
    }

    bool Integer(double asFloat, int64_t asInteger) {
        if (Skipping() || where_ != Where::Record || field_ != Field::Rotation) return Value(Scalar::Number, asFloat, nullptr);
        if (asInteger < -kMaxRotation || asInteger > kMaxRotation) Fail(RotationRange());
        root_->blocks.back().Rotation = static_cast<int32_t>(asInteger);
        return true;
    }
    static std::string RotationRange() {
        return "\"Rotation\" must be a number of degrees from -" + std::to_string(kMaxRotation) + " to " +
               std::to_string(kMaxRotation);
    }

    bool Value(Scalar kind, double number, std::string* text) {
        if (Skipping()) return true;
        if (where_ == Where::Root && key_ == Key::Blocks) {
            if (kind == Scalar::Null) return true;  // no records
            Fail("\"blocks\" must be an array of block records");
        }
        if (where_ == Where::Blocks) Fail("a block record must be an object");
        if (where_ != Where::Record || field_ == Field::None) return true;
        BaseBlock& block = root_->blocks.back();
        if (field_ == Field::Type) {
            if (kind != Scalar::String) Fail("\"Type\" must be a text");
            block.Type = std::move(*text);
            return true;
        }
        if (kind != Scalar::Number) Fail("a block's position, size and rotation must be numbers");
        // Converted only when the field's type can hold the value: anything else is undefined.
        if (field_ == Field::Rotation && !(number >= -kMaxRotation && number <= kMaxRotation)) Fail(RotationRange());
        if (!(std::fabs(number) <= std::numeric_limits<float>::max())) Fail("a block's number is too large for its field");
        switch (field_) {
            case Field::Rotation: block.Rotation = static_cast<int32_t>(number); break;
            case Field::X: block.X = static_cast<float>(number); break;
            case Field::Y: block.Y = static_cast<float>(number); break;
            case Field::Width: block.Width = static_cast<float>(number); break;
            case Field::Height: block.Height = static_cast<float>(number); break;
            default: break;
        }
        return true;
    }

    RootObject* root_;
    Where where_ = Where::Top;
    Key key_ = Key::Other;
    Field field_ = Field::None;
    int skipDepth_ = 0;
};

}  // namespace

RootObject RootObject::FromJson(std::string_view json) {
    RootObject root;
    RecordReader reader(root);
    Json::sax_parse(json.begin(), json.end(), &reader);
    return root;
}

}  // namespace twinfall
