#!/usr/bin/python3
"""Compiles the published Beider-Morse rule files into C++ tables.

    beider_morse_generate.py RULE_DIR TABLES_CPP LISTING_CPP

RULE_DIR holds the rule files as the jar carries them (gen_rules_any.txt, ...). The files
are read as the reference reader reads them: "//" comments, blocks of lines from one that
starts with "/*" to one that ends with "*/", "#include NAME" in place, and a rule of four
blank-separated fields (pattern, left context, right context, phoneme). An include puts
the included file's rules for a first letter in place of those read before it, as that
reader's map of rules by first letter does.

A context is matched as that reader matches it: a left context must end the text before
the pattern, a right context must begin the text after it; a context with no "[" is
plain text (its "(", "|" and "." included), one that is a single [class] is that class,
and any other is a pattern of fixed length whose places are letters, [classes], (a|b)
choices of one letter each, or ".". Anything else stops the build, as does a rule that
does not parse: the tables hold only what the coder can match.

TABLES_CPP gets the tables the coder reads; LISTING_CPP every rule's four fields as the
files spell them, by which a test checks the tables against the files.
"""
import os
import sys

NAME_TYPES = ["gen", "ash", "sep"]
RULE_TYPES = ["rules", "approx", "exact"]  # the first pass, then the two final kinds


def fail(message):
    sys.stderr.write("beider_morse_generate: %s\n" % message)
    sys.exit(1)


def java_trim(s):
    # String.trim: every character up to U+0020 at either end.
    a, b = 0, len(s)
    while a < b and s[a] <= " ":
        a += 1
    while b > a and s[b - 1] <= " ":
        b -= 1
    return s[a:b]


def java_split(s, sep):
    # String.split with no limit: trailing empty strings dropped.
    parts = s.split(sep)
    while parts and parts[-1] == "":
        parts.pop()
    if s == "":
        return [""]
    return parts


def content_lines(path):
    """The lines of a rule file that are not comments, trimmed, with their numbers."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    in_block = False
    for number, line in enumerate(text.split("\n"), 1):
        if line.endswith("\r"):
            line = line[:-1]
        if in_block:
            if line.endswith("*/"):
                in_block = False
            continue
        if line.startswith("/*"):
            in_block = True
            continue
        cut = line.find("//")
        if cut >= 0:
            line = line[:cut]
        line = java_trim(line)
        if line:
            yield number, line


def strip_quotes(s):
    if s.startswith('"'):
        s = s[1:]
    if s.endswith('"'):
        s = s[:-1]
    return s


def read_rules(rule_dir, name):
    """The rules of file NAME by first letter: {letter: [(pattern, left, right, phoneme)]}."""
    path = os.path.join(rule_dir, name + ".txt")
    if not os.path.exists(path):
        fail("no rule file %s" % path)
    rules = {}
    for number, line in content_lines(path):
        if line.startswith("#include"):
            included = java_trim(line[len("#include"):])
            if " " in included:
                fail("%s:%d: a bad include" % (name, number))
            rules.update(read_rules(rule_dir, included))
            continue
        parts = line.split()
        if len(parts) != 4:
            fail("%s:%d: a rule of %d fields" % (name, number, len(parts)))
        fields = tuple(strip_quotes(p) for p in parts)
        if fields[0] == "":
            fail("%s:%d: an empty pattern" % (name, number))
        rules.setdefault(fields[0][0], []).append(fields)
    return rules


def read_list(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    in_block = False
    names = []
    for line in text.split("\n"):
        line = java_trim(line)
        if in_block:
            if line.endswith("*/"):
                in_block = False
        elif line.startswith("/*"):
            in_block = True
        elif line:
            names.append(line)
    return names


def read_lang_rules(rule_dir, name_type):
    rules = []
    for number, line in content_lines(os.path.join(rule_dir, name_type + "_lang.txt")):
        parts = line.split()
        if len(parts) != 3:
            fail("%s_lang:%d: a rule of %d fields" % (name_type, number, len(parts)))
        rules.append((parts[0], parts[1].split("+"), parts[2] == "true"))
    return rules


def parse_phoneme(text):
    """(text, [languages] or None for any)."""
    open_at = text.find("[")
    if open_at >= 0:
        if not text.endswith("]"):
            fail("a phoneme with '[' that does not end in ']': %s" % text)
        return text[:open_at], sorted(set(text[open_at + 1:-1].split("+")))
    return text, None


def parse_phoneme_expr(text):
    if text.startswith("("):
        if not text.endswith(")"):
            fail("a phoneme list that does not end in ')': %s" % text)
        body = text[1:-1]
        out = [parse_phoneme(p) for p in java_split(body, "|")]
        if body.startswith("|") or body.endswith("|"):
            out.append(("", None))
        return out
    return [parse_phoneme(text)]


# --- Patterns: fixed-length sequences of places ---------------------------------------
# A place is ("lit", ch) or ("set", frozenset, negated).


def parse_regex(regex, where):
    """A regular expression of the kind the rule files use: anchors and fixed places."""
    start = regex.startswith("^")
    end = regex.endswith("$") and len(regex) > (1 if start else 0)
    body = regex[1 if start else 0:len(regex) - 1 if end else len(regex)]
    places = []
    i = 0
    while i < len(body):
        c = body[i]
        if c == "[":
            close = body.find("]", i + 1)
            if close < 0:
                fail("%s: an open class in %r" % (where, regex))
            inner = body[i + 1:close]
            negated = inner.startswith("^")
            if negated:
                inner = inner[1:]
            if any(ch in inner for ch in "[-\\") or not inner:
                fail("%s: a class the coder does not read in %r" % (where, regex))
            places.append(("set", frozenset(inner), negated))
            i = close + 1
        elif c == "(":
            close = body.find(")", i + 1)
            if close < 0:
                fail("%s: an open group in %r" % (where, regex))
            choices = body[i + 1:close].split("|")
            if any(len(ch) != 1 or ch in "[]().*+?{}\\^$" for ch in choices):
                fail("%s: a group the coder does not read in %r" % (where, regex))
            places.append(("set", frozenset(choices), False))
            i = close + 1
        elif c == ".":
            places.append(("set", frozenset(), True))
            i += 1
        elif c in "*+?{}\\|)]^$":
            fail("%s: %r in %r, which the coder does not read" % (where, c, regex))
        else:
            places.append(("lit", c))
            i += 1
    return start, end, places


def context(regex, where):
    """A context as the reference reader matches it: (start, end, places)."""
    start = regex.startswith("^")
    end = regex.endswith("$")
    body = regex[1 if start else 0:len(regex) - 1 if end else len(regex)]
    if "[" not in body:
        return start, end, [("lit", c) for c in body]
    if body.startswith("[") and body.endswith("]") and "[" not in body[1:-1]:
        inner = body[1:-1]
        negated = inner.startswith("^")
        if negated:
            inner = inner[1:]
        # Matched as a list of letters, whatever they are.
        if start or end:
            return start, end, [("set", frozenset(inner), negated)]
    return parse_regex(regex, where)


# --- Output ----------------------------------------------------------------------------


class Tables:
    def __init__(self):
        self.symbols = set()
        self.languages = []
        self.sets = {}  # frozen class -> index
        self.set_list = []

    def language(self, name):
        if name not in self.languages:
            self.languages.append(name)
        return self.languages.index(name)


def cxx_string(text):
    out = '"'
    for b in text.encode("utf-8"):
        if 32 <= b < 127 and chr(b) not in '"\\?':
            out += chr(b)
        else:
            out += "\\%03o" % b
    return out + '"'


def main():
    if len(sys.argv) != 4:
        fail("usage: beider_morse_generate.py RULE_DIR TABLES_CPP LISTING_CPP")
    rule_dir, tables_path, listing_path = sys.argv[1:]

    languages_of = {}
    lang_rules_of = {}
    rule_sets = []  # (name_type, rule_type, language, {first: [rules]})
    for nt in NAME_TYPES:
        languages_of[nt] = read_list(os.path.join(rule_dir, nt + "_languages.txt"))
        lang_rules_of[nt] = read_lang_rules(rule_dir, nt)
        for rt in RULE_TYPES:
            for lang in languages_of[nt] + ([] if rt == "rules" else ["common"]):
                name = "%s_%s_%s" % (nt, rt, lang)
                rule_sets.append((nt, rt, lang, name, read_rules(rule_dir, name)))

    # Every character the rules name, in code point order, so that comparing texts by
    # their symbols orders them as by their characters. Symbol 0 is any other character.
    chars = set()
    all_languages = []

    def note_language(name):
        if name not in all_languages:
            all_languages.append(name)

    for nt in NAME_TYPES:
        for lang in languages_of[nt]:
            note_language(lang)
        for pattern, langs, _ in lang_rules_of[nt]:
            chars.update(pattern.replace("^", "").replace("$", ""))
            for lang in langs:
                note_language(lang)
    for _, _, _, _, rules in rule_sets:
        for bucket in rules.values():
            for pattern, left, right, phoneme in bucket:
                chars.update(pattern + left + right)
                for text, langs in parse_phoneme_expr(phoneme):
                    chars.update(text)
                    for lang in langs or []:
                        note_language(lang)
    chars = sorted(chars)
    if len(chars) > 255:
        fail("%d characters: more than a byte's symbols" % len(chars))
    if len(all_languages) > 31:
        fail("%d languages: more than the bits of a set" % len(all_languages))
    symbol = {c: i + 1 for i, c in enumerate(chars)}

    classes = []
    class_index = {}

    def place_code(place):
        if place[0] == "lit":
            return symbol[place[1]]
        members = [0] * 4
        for c in place[1]:
            if c in symbol:
                s = symbol[c]
                members[s >> 6] |= 1 << (s & 63)
        if place[2]:
            members = [~m & 0xFFFFFFFFFFFFFFFF for m in members]
        key = tuple(members)
        if key not in class_index:
            class_index[key] = len(classes)
            classes.append(key)
        return 256 + class_index[key]

    places = []  # all places, each a literal symbol (<256) or 256 + class

    def pattern_of(start, end, plist):
        at = len(places)
        places.extend(place_code(p) for p in plist)
        if len(plist) > 255:
            fail("a context too long")
        return "{%d, %d, %d, %d}" % (at, len(plist), int(start), int(end))

    texts = []  # symbols of every pattern and phoneme text
    text_at = {}

    def text_of(s):
        if s not in text_at:
            text_at[s] = len(texts)
            texts.extend(symbol[c] for c in s)
        return text_at[s]

    def language_mask(langs):
        if langs is None:
            return "AnyLanguage"
        mask = 0
        for lang in langs:
            mask |= 1 << all_languages.index(lang)
        return "0x%xu" % mask

    phonemes = []
    rules_out = []
    keys_out = []
    set_rows = []
    listing = []
    for nt, rt, lang, name, rules in rule_sets:
        first_rule = len(rules_out)
        starts = [0] * 257
        count = 0
        ordered = sorted(rules.items(), key=lambda kv: symbol[kv[0]])
        by_symbol = {symbol[k]: v for k, v in ordered}
        for s in range(256):
            starts[s] = count
            for pattern, left, right, phoneme in by_symbol.get(s, []):
                where = "%s: %s %s %s %s" % (name, pattern, left, right, phoneme)
                if len(pattern) > 8:
                    fail("%s: a pattern longer than 8 letters" % where)
                packed = 0
                for k, c in enumerate(pattern):
                    packed |= symbol[c] << (8 * k)
                ls, le, lp = context(left + "$", where)
                rs, re_, rp = context("^" + right, where)
                first_phoneme = len(phonemes)
                for text, langs in parse_phoneme_expr(phoneme):
                    if len(text) > 255:
                        fail("%s: a phoneme too long" % where)
                    phonemes.append("{%s, %d, %d}" % (language_mask(langs), text_of(text), len(text)))
                rules_out.append("{%d, %d, %d, %s, %s}" % (
                    len(pattern), first_phoneme, len(phonemes) - first_phoneme,
                    pattern_of(ls, le, lp), pattern_of(rs, re_, rp)))
                keys_out.append("{0x%xull, 0x%xull}" % (packed, (1 << (8 * len(pattern))) - 1))
                listing.append("{%d, %s, %s, %s, %s}" % (
                    len(set_rows), cxx_string(pattern), cxx_string(left), cxx_string(right),
                    cxx_string(phoneme)))
                count += 1
        starts[256] = count
        set_rows.append((nt, rt, lang, name, first_rule, count, starts))

    lang_rows = []
    lang_first = {}
    for nt in NAME_TYPES:
        lang_first[nt] = len(lang_rows)
        for pattern, langs, accept in lang_rules_of[nt]:
            start, end, plist = parse_regex(pattern, nt + "_lang")
            lang_rows.append("{%s, %s, %s}" % (pattern_of(start, end, plist), language_mask(langs),
                                               "true" if accept else "false"))

    out = []
    w = out.append
    w("// Made by soundex/beider_morse_generate.py from the published rule files; not edited.")
    w('#include "soundex/beider_morse_rules.h"')
    w("")
    w("namespace quilmark::soundex::beider_morse {")
    w("")
    w("const size_t SymbolCount = %d;" % (len(chars) + 1))
    w("const char32_t SymbolChars[] = {0, %s};" % ", ".join("0x%x" % ord(c) for c in chars))
    w("const size_t LanguageCount = %d;" % len(all_languages))
    w("const char* const LanguageNames[] = {%s};" % ", ".join(cxx_string(l) for l in all_languages))
    w("const uint64_t Classes[][4] = {%s};" % ",\n  ".join(
        "{0x%xull, 0x%xull, 0x%xull, 0x%xull}" % c for c in classes))
    w("const uint16_t Places[] = {%s};" % ", ".join(str(p) for p in places))
    w("const uint8_t Texts[] = {%s};" % ", ".join(str(t) for t in (texts or [0])))
    w("const PhonemeRow Phonemes[] = {%s};" % ",\n  ".join(phonemes))
    w("const RuleRow Rules[] = {%s};" % ",\n  ".join(rules_out))
    w("const PatternKey RuleKeys[] = {%s};" % ",\n  ".join(keys_out))
    w("const LangRuleRow LangRules[] = {%s};" % ",\n  ".join(lang_rows))
    w("const RuleSetRow RuleSets[] = {")
    for nt, rt, lang, name, first_rule, count, starts in set_rows:
        w("  {%s, %d, %d, {%s}}," % (cxx_string(name), first_rule, count,
                                     ", ".join(str(s) for s in starts)))
    w("};")
    w("const size_t RuleSetCount = %d;" % len(set_rows))
    w("const NameTypeRow NameTypeRows[3] = {")
    for nt in NAME_TYPES:
        mask = 0
        for lang in languages_of[nt]:
            mask |= 1 << all_languages.index(lang)
        sets = []
        for rt in RULE_TYPES:
            row = []
            slots = all_languages + [None] * (31 - len(all_languages)) + ["common"]
            for lang in slots:
                found = [i for i, r in enumerate(set_rows) if r[0] == nt and r[1] == rt and r[2] == lang]
                row.append(str(found[0]) if found else "-1")
            sets.append("{%s}" % ", ".join(row))
        w("  {0x%xu, 0x%xu, %d, %d, {%s}}," % (mask, 1 << all_languages.index("any"), lang_first[nt],
                                             len(lang_rules_of[nt]), ", ".join(sets)))
    w("};")
    w("")
    w("}  // namespace quilmark::soundex::beider_morse")
    with open(tables_path, "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")

    lo = []
    lo.append("// Made by soundex/beider_morse_generate.py: every rule as its file spells it.")
    lo.append('#include "soundex/beider_morse_listing.h"')
    lo.append("namespace quilmark::soundex::beider_morse {")
    lo.append("const ListedRule ListedRules[] = {%s};" % ",\n  ".join(listing))
    lo.append("const size_t ListedRuleCount = %d;" % len(listing))
    lo.append("}  // namespace quilmark::soundex::beider_morse")
    with open(listing_path, "w", encoding="utf-8") as f:
        f.write("\n".join(lo) + "\n")


main()
