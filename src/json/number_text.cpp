/*
 * Turns floats and integers into JSON number text without the host locale affecting it.
 * format_float writes non-finite values and zeros itself. For any other value it asks
 * std::to_chars for the shortest scientific text and passes it to lay_out. lay_out reads back the
 * sign, digits and exponent and writes them either plainly or in exponent form, depending on the
 * range given for each type. The string and append wrappers all format into a NUMBER_TEXT_CAPACITY
 * stack buffer first.
 */
#include "json/number_text.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace varek {

namespace {

// Lays out the shortest digits of a finite, non-zero value. `sci` is the
// scientific text of std::to_chars ("-1.25e+07"); plain notation is used for
// decimal exponents from `lowest_plain` to `highest_plain`.
std::size_t lay_out(const char* sci, const char* sci_end, int lowest_plain, int highest_plain, char* out) {
    char* o = out;
    const char* p = sci;
    if (*p == '-') {
        *o++ = '-';
        ++p;
    }
    // d[.ddd]e±XX
    char digits[24];
    // digits holds the significant digits without the point, so "1.25e+07" gives 1, 2, 5 and count
    // 3.
    int count = 0;
    digits[count++] = *p++;
    if (*p == '.') {
        for (++p; *p != 'e'; ++p) digits[count++] = *p;
    }
    ++p;  // 'e'
    const bool negative_exponent = *p++ == '-';
    int exponent = 0;
    // The remaining characters are the exponent's decimal digits, so "e+07" reads as 7.
    for (; p < sci_end; ++p) exponent = exponent * 10 + (*p - '0');
    if (negative_exponent) exponent = -exponent;

    auto copy = [&o](const char* from, int n) {
        for (int i = 0; i < n; ++i) *o++ = from[i];
    };
    // Outside the plain range the exponent form stays, but the exponent is rewritten without
    // padding, so 1e-07 comes out as "1e-7".
    if (exponent < lowest_plain || exponent > highest_plain) {
        *o++ = digits[0];
        if (count > 1) {
            *o++ = '.';
            copy(digits + 1, count - 1);
        }
        *o++ = 'e';
        *o++ = negative_exponent ? '-' : '+';
        // The magnitude is written here because the sign character has already been emitted.
        o = std::to_chars(o, out + NUMBER_TEXT_CAPACITY, negative_exponent ? -exponent : exponent).ptr;
    } else if (exponent < 0) {
        *o++ = '0';
        *o++ = '.';
        // A negative exponent e needs -e-1 zeros after "0.", so 1.5e-3 becomes "0.0015".
        for (int i = 0; i < -exponent - 1; ++i) *o++ = '0';
        copy(digits, count);
    } else if (count <= exponent + 1) {
        // All digits lie before the point: 1.25e+07 copies "125", pads five zeros and ends in
        // ".0", giving "12500000.0", so whole numbers still read back as floats.
        copy(digits, count);
        for (int i = count; i < exponent + 1; ++i) *o++ = '0';
        *o++ = '.';
        *o++ = '0';
    } else {
        // Otherwise the point falls inside the digits: 1.2345e+02 becomes "123.45".
        copy(digits, exponent + 1);
        *o++ = '.';
        copy(digits + exponent + 1, count - exponent - 1);
    }
    return std::size_t(o - out);
}

template <class F>
std::size_t format_float(F value, int lowest_plain, int highest_plain, char* out) {
    if (!std::isfinite(value)) {
        std::memcpy(out, "null", 4);
        return 4;
    }
    // Zeros are written directly, and negative zero keeps its sign.
    if (value == F(0)) {
        if (std::signbit(value)) {
            std::memcpy(out, "-0.0", 4);
            return 4;
        }
        std::memcpy(out, "0.0", 3);
        return 3;
    }
    char sci[NUMBER_TEXT_CAPACITY];
    auto end = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific).ptr;
    return lay_out(sci, end, lowest_plain, highest_plain, out);
}

}  // namespace

std::size_t format_f32(float value, char* out) {
    return format_float(value, -6, 12, out);
}
std::size_t format_f64(double value, char* out) {
    return format_float(value, -5, 15, out);
}

std::string f32_text(float value) {
    char buf[NUMBER_TEXT_CAPACITY];
    return std::string(buf, format_f32(value, buf));
}

std::string f64_text(double value) {
    char buf[NUMBER_TEXT_CAPACITY];
    return std::string(buf, format_f64(value, buf));
}

void append_f32(std::string& out, float value) {
    char buf[NUMBER_TEXT_CAPACITY];
    out.append(buf, format_f32(value, buf));
}

void append_f64(std::string& out, double value) {
    char buf[NUMBER_TEXT_CAPACITY];
    out.append(buf, format_f64(value, buf));
}

void append_u64(std::string& out, std::uint64_t value) {
    char buf[NUMBER_TEXT_CAPACITY];
    out.append(buf, std::size_t(std::to_chars(buf, buf + sizeof buf, value).ptr - buf));
}

void append_i64(std::string& out, std::int64_t value) {
    char buf[NUMBER_TEXT_CAPACITY];
    out.append(buf, std::size_t(std::to_chars(buf, buf + sizeof buf, value).ptr - buf));
}

float storable_f32(float value, float default_for_nan) {
    if (std::isnan(value)) return default_for_nan;
    // An infinity becomes the largest finite float of the same sign, and a NaN becomes the
    // caller's default.
    if (std::isinf(value)) return std::copysign(std::numeric_limits<float>::max(), value);
    return value;
}

}  // namespace varek
