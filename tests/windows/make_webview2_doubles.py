#!/usr/bin/env python3
"""Writes test-double bases for WebView2 SDK interfaces, read from the SDK's own header: for each
interface named, a class that implements it and every interface it extends, answers
QueryInterface for all of them, counts references through ComDouble, and answers E_NOTIMPL from
every other method. Tests derive from these and override what they exercise.
Usage: make_webview2_doubles.py WebView2.h OUTPUT INTERFACE..."""
import re
import sys

HEADER, OUTPUT, *NAMES = sys.argv[1:]
text = re.sub(r"/\*.*?\*/", "", open(HEADER, encoding="utf-8").read(), flags=re.S)

INTERFACE = re.compile(r'MIDL_INTERFACE\("[^"]+"\)\s*(\w+)\s*:\s*public\s+(\w+)\s*\{\s*public:(.*?)\n\s*\};', re.S)
METHOD = re.compile(r"virtual\s+HRESULT\s+STDMETHODCALLTYPE\s+(\w+)\s*\((.*?)\)\s*=\s*0\s*;", re.S)

interfaces = {name: (base, body) for name, base, body in INTERFACE.findall(text)}


def parameter_types(parameters):
    parameters = " ".join(parameters.split())
    if parameters in ("", "void"):
        return []
    types = []
    for parameter in parameters.split(","):
        match = re.fullmatch(r"(.*?)\s*\b(\w+)", parameter.strip())
        if not match:
            sys.exit(f"{HEADER}: cannot read the parameter `{parameter}`")
        types.append(match.group(1))
    return types


def chain(name):
    """The interface and those it extends, most basic first, IUnknown left out."""
    found = []
    while name != "IUnknown":
        if name not in interfaces:
            sys.exit(f"{HEADER}: no interface {name}")
        found.insert(0, name)
        name = interfaces[name][0]
    return found


out = ["// Generated from the WebView2 SDK's header at build time. Do not edit.",
       "#pragma once", "", '#include "com_double.h"', "", "namespace doubles {"]
for name in NAMES:
    extended = chain(name)
    out += ["", f"class {name}Double : public ComDouble<{name}> {{", "  public:",
            "    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {",
            "        return answer(iid, out, {IID_IUnknown, "
            + ", ".join(f"IID_{each}" for each in extended) + "});",
            "    }"]
    for each in extended:
        for method, parameters in METHOD.findall(interfaces[each][1]):
            types = ", ".join(parameter_types(parameters))
            out.append(f"    HRESULT STDMETHODCALLTYPE {method}({types}) override {{ return E_NOTIMPL; }}")
    out.append("};")
out += ["", "} // namespace doubles", ""]
with open(OUTPUT, "w", encoding="utf-8") as file:
    file.write("\n".join(out))
