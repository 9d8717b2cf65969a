#pragma once
// Just enough JSON for one-object-per-line case files: objects, arrays, integers, strings,
// true/false/null. Errors come back as text, never as a crash.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct Json_Value {
    enum class Kind { Null, Bool, Number, String, Array, Object } kind = Kind::Null;
    int64_t number = 0;
    bool boolean = false;
    std::string text;
    std::vector<Json_Value> items;
    std::vector<std::string> keys;  // an object's field names, beside their values in items

    const Json_Value* Field(std::string_view name) const {
        for (size_t i = 0; i < keys.size(); ++i)
            if (keys[i] == name) return &items[i];
        return nullptr;
    }
};

class Json_Parser {
public:
    explicit Json_Parser(std::string_view text) : s_(text) {}

    // The whole text as one value; false with error() set when it is not valid.
    bool Parse(Json_Value& out) {
        if (!Value(out, 0)) return false;
        Skip_Space();
        if (pos_ != s_.size()) return Fail("unexpected text after the value");
        return true;
    }
    const std::string& error() const { return error_; }

private:
    static constexpr int Max_Depth = 64;
    std::string_view s_;
    size_t pos_ = 0;
    std::string error_;

    bool Fail(const std::string& what) {
        error_ = what + " at column " + std::to_string(pos_ + 1);
        return false;
    }
    void Skip_Space() {
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\r' || s_[pos_] == '\n'))
            ++pos_;
    }
    bool Eat(char c) {
        Skip_Space();
        if (pos_ < s_.size() && s_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    bool Word(std::string_view w) {
        if (s_.substr(pos_, w.size()) != w) return false;
        pos_ += w.size();
        return true;
    }

    bool Value(Json_Value& out, int depth) {
        if (depth > Max_Depth) return Fail("nesting too deep");
        Skip_Space();
        if (pos_ >= s_.size()) return Fail("value expected");
        const char c = s_[pos_];
        if (c == '{') return Object(out, depth);
        if (c == '[') return Array(out, depth);
        if (c == '"') {
            out.kind = Json_Value::Kind::String;
            return String(out.text);
        }
        if (c == '-' || (c >= '0' && c <= '9')) return Number(out);
        if (Word("true") || Word("false")) {
            out.kind = Json_Value::Kind::Bool;
            out.boolean = c == 't';
            return true;
        }
        if (Word("null")) {
            out.kind = Json_Value::Kind::Null;
            return true;
        }
        return Fail("value expected");
    }

    bool Number(Json_Value& out) {
        const bool negative = s_[pos_] == '-';
        if (negative) ++pos_;
        if (pos_ >= s_.size() || s_[pos_] < '0' || s_[pos_] > '9') return Fail("digit expected");
        int64_t v = 0;
        while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') {
            if (v > (INT64_MAX - 9) / 10) return Fail("number too large");
            v = v * 10 + (s_[pos_++] - '0');
        }
        if (pos_ < s_.size() && (s_[pos_] == '.' || s_[pos_] == 'e' || s_[pos_] == 'E'))
            return Fail("only integers are expected");
        out.kind = Json_Value::Kind::Number;
        out.number = negative ? -v : v;
        return true;
    }

    // Escapes other than the simple ones are kept as written: names are only labels here.
    bool String(std::string& out) {
        ++pos_;  // opening quote
        out.clear();
        while (pos_ < s_.size() && s_[pos_] != '"') {
            char c = s_[pos_++];
            if (c == '\\') {
                if (pos_ >= s_.size()) break;
                const char e = s_[pos_++];
                c = e == 'n' ? '\n' : e == 't' ? '\t' : e;
            }
            out += c;
        }
        if (pos_ >= s_.size()) return Fail("unterminated string");
        ++pos_;
        return true;
    }

    bool Array(Json_Value& out, int depth) {
        ++pos_;
        out.kind = Json_Value::Kind::Array;
        if (Eat(']')) return true;
        do {
            out.items.emplace_back();
            if (!Value(out.items.back(), depth + 1)) return false;
        } while (Eat(','));
        return Eat(']') || Fail("',' or ']' expected");
    }

    bool Object(Json_Value& out, int depth) {
        ++pos_;
        out.kind = Json_Value::Kind::Object;
        if (Eat('}')) return true;
        do {
            Skip_Space();
            if (pos_ >= s_.size() || s_[pos_] != '"') return Fail("field name expected");
            std::string key;
            if (!String(key)) return false;
            if (!Eat(':')) return Fail("':' expected");
            out.keys.push_back(std::move(key));
            out.items.emplace_back();
            if (!Value(out.items.back(), depth + 1)) return false;
        } while (Eat(','));
        return Eat('}') || Fail("',' or '}' expected");
    }
};
