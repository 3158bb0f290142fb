#!/usr/bin/env python3
"""Records what zelvar-cli prints for a set of articles, so that two builds can be compared.

For every article pair (<Article>_<language>.json with <Article>_custom.json) in the folders
given, it runs check, sku and export (each also with --verbose where the log matters), sku with
each configuration and with every single option choice of every group (up to a cap), and one
run with a seeded sequence of choices. With --apply it also runs `apply` for each catalogue
article named there. Each run leaves NAME.cmd, NAME.out, NAME.err and NAME.rc in the output
folder; compare two recordings with `diff -r`.

    bench/record-cli-outputs.py --cli build/release/apps/zelvar-cli/zelvar-cli \\
        --out /tmp/new --data build/release/data content/resources/articles --apply TableArvelund
"""

import argparse
import json
import os
import random
import subprocess
import sys

# Single-choice runs per article: enough to visit every option of the shipped articles.
CHOICE_CAP = 120


def run(cli, args, out_folder, name, timeout):
    command = [cli] + args
    with open(os.path.join(out_folder, name + ".cmd"), "w") as f:
        f.write(" ".join(args) + "\n")
    try:
        done = subprocess.run(command, capture_output=True, timeout=timeout)
        stdout, stderr, code = done.stdout, done.stderr, str(done.returncode)
    except subprocess.TimeoutExpired as expired:
        stdout, stderr, code = expired.stdout or b"", expired.stderr or b"", "timeout"
    for suffix, data in ((".out", stdout), (".err", stderr)):
        with open(os.path.join(out_folder, name + suffix), "wb") as f:
            f.write(data)
    with open(os.path.join(out_folder, name + ".rc"), "w") as f:
        f.write(code + "\n")


def load(path):
    try:
        with open(path, encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError):
        return None


def choices_of(config, custom):
    """(configuration SKU, group ID, option SKU) for every option a custom mapping names."""
    result = []
    if not isinstance(config, dict) or not isinstance(custom, dict):
        return result
    by_sku = {}
    for c in config.get("configurations") or []:
        if isinstance(c, dict) and isinstance(c.get("sku"), str):
            by_sku.setdefault(c["sku"], c)
    for entry in custom.get("configurations") or []:
        if not isinstance(entry, dict):
            continue
        c = by_sku.get(entry.get("sku"))
        if c is None:
            continue
        names = list((c.get("optionIds") or {}).keys()) if isinstance(c.get("optionIds"), dict) else []
        options = c.get("options") if isinstance(c.get("options"), dict) else {}
        for mapping in entry.get("optionGroupsMapping") or []:
            if not isinstance(mapping, dict):
                continue
            try:
                index = int(str(mapping.get("id")))
            except ValueError:
                continue
            if not 0 <= index < len(names) or not isinstance(mapping.get("mapping"), str):
                continue
            for option in options.get(names[index]) or []:
                if isinstance(option, dict) and isinstance(option.get("sku"), str):
                    result.append((entry["sku"], mapping["mapping"], option["sku"]))
    return result


def record_pair(cli, config_path, custom_path, out_folder, label, timeout, export):
    pair = [config_path, custom_path]
    runs = [("check", ["check"] + pair), ("check-verbose", ["check"] + pair + ["--verbose"]),
            ("sku", ["sku"] + pair), ("sku-verbose", ["sku"] + pair + ["--verbose"])]
    if export:
        runs.append(("export", ["export"] + pair))
    choices = choices_of(load(config_path), load(custom_path))
    configurations = sorted({c for c, _, _ in choices})
    for k, configuration in enumerate(configurations):
        runs.append(("config-%d" % k, ["sku"] + pair + ["--configuration", configuration]))
    for k, (configuration, group, option) in enumerate(choices[:CHOICE_CAP]):
        runs.append(("set-%d" % k, ["sku"] + pair + ["--configuration", configuration, "--set",
                                                       group + "=" + option]))
    if choices:
        rng = random.Random(label)
        configuration = rng.choice(configurations)
        sequence = [c for c in choices if c[0] == configuration]
        args = ["sku"] + pair + ["--configuration", configuration, "--verbose"]
        for _, group, option in rng.sample(sequence, min(len(sequence), 12)):
            args += ["--set", group + "=" + option]
        runs.append(("sequence", args))
    for name, args in runs:
        run(cli, args, out_folder, label + "." + name, timeout)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cli", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--apply", nargs="*", default=[], help="catalogue articles for apply")
    parser.add_argument("--data", help="the data folder apply reads")
    parser.add_argument("--timeout", type=float, default=600)
    parser.add_argument("--no-export", action="store_true", help="leave out export")
    parser.add_argument("folders", nargs="*")
    arguments = parser.parse_args()
    os.makedirs(arguments.out, exist_ok=True)

    for folder in arguments.folders:
        for name in sorted(os.listdir(folder)):
            if not name.endswith("_custom.json"):
                continue
            article = name[: -len("_custom.json")]
            for config in sorted(os.listdir(folder)):
                if not config.startswith(article + "_") or config == name:
                    continue
                language = config[len(article) + 1 : -len(".json")]
                label = os.path.basename(os.path.normpath(folder)) + "." + article + "." + language
                record_pair(arguments.cli, os.path.join(folder, config),
                            os.path.join(folder, name), arguments.out, label, arguments.timeout,
                            not arguments.no_export)

    data = ["--data", arguments.data] if arguments.data else []
    for article in arguments.apply:
        run(arguments.cli, ["apply", article] + data, arguments.out, "apply." + article,
            arguments.timeout)
        run(arguments.cli, ["apply", article, "--verbose"] + data, arguments.out,
            "apply." + article + ".verbose", arguments.timeout)
    return 0


if __name__ == "__main__":
    sys.exit(main())
