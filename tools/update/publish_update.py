#!/usr/bin/env python3
"""Publishes a resource update: from a folder of resources, writes the folder a web server serves and
the local manifest an app built from the same resources ships with.

    publish_update.py DIR OUT VERSION BASEURL [--zip] [--md5] [--local PATH]

OUT receives version.manifest, project.manifest and assets/ (serve OUT at BASEURL); the local manifest
goes to OUT/local/project.manifest unless --local names another file. With --zip, each top-level
folder of DIR becomes one archive (FOLDER.zip, unpacked into the storage root), files at the top stay
single downloads. Archives are written with fixed dates and in sorted order, so publishing unchanged
resources again gives the same hashes and nothing is downloaded for them. The Manifests/ folder of
DIR is left out.
"""
import argparse
import hashlib
import json
import os
import shutil
import sys
import zipfile

FIXED_DATE = (1980, 1, 1, 0, 0, 0)


def digest(path, use_md5):
    h = hashlib.md5() if use_md5 else hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 16), b""):
            h.update(block)
    return h.hexdigest()


def resource_files(root):
    """Relative paths (with '/') of the regular files under root, sorted; links are left out."""
    found = []
    for folder, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if not os.path.islink(os.path.join(folder, d)))
        for name in files:
            full = os.path.join(folder, name)
            if os.path.islink(full):
                print("skipping the link %s" % full, file=sys.stderr)
                continue
            rel = os.path.relpath(full, root).replace(os.sep, "/")
            if "\\" in rel:
                sys.exit("refusing a name with a backslash: %s" % rel)
            found.append(rel)
    return sorted(found)


def write_zip(archive, root, members):
    with zipfile.ZipFile(archive, "w", zipfile.ZIP_DEFLATED) as z:
        for rel in members:
            info = zipfile.ZipInfo(rel, date_time=FIXED_DATE)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = 0o644 << 16
            with open(os.path.join(root, rel), "rb") as f:
                z.writestr(info, f.read())


def entry(path, file, use_md5, compressed):
    e = {"path": path, ("md5" if use_md5 else "sha256"): digest(file, use_md5),
         "size": os.path.getsize(file)}
    if compressed:
        e["compressed"] = True
    return e


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("dir", help="the folder of resources")
    parser.add_argument("out", help="the folder to serve")
    parser.add_argument("version")
    parser.add_argument("baseurl", help="the URL at which OUT is served")
    parser.add_argument("--zip", action="store_true", help="one archive per top-level folder")
    parser.add_argument("--md5", action="store_true", help="name files by md5 instead of sha256")
    parser.add_argument("--local", help="where to write the local manifest")
    args = parser.parse_args(argv)

    if not os.path.isdir(args.dir):
        sys.exit("no such folder: %s" % args.dir)
    base = args.baseurl if args.baseurl.endswith("/") else args.baseurl + "/"
    assets_dir = os.path.join(args.out, "assets")
    shutil.rmtree(assets_dir, ignore_errors=True)
    os.makedirs(assets_dir)

    # The manifests are not resources: a downloaded one would stand in for the packaged one.
    files = [f for f in resource_files(args.dir) if not f.startswith("Manifests/")]
    assets = {}
    groups = {}
    for rel in files:
        top, sep, _ = rel.partition("/")
        if args.zip and sep:
            groups.setdefault(top, []).append(rel)
            continue
        target = os.path.join(assets_dir, rel)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copyfile(os.path.join(args.dir, rel), target)
        assets[rel] = entry(rel, target, args.md5, False)
    for top, members in sorted(groups.items()):
        name = top + ".zip"
        archive = os.path.join(assets_dir, name)
        write_zip(archive, args.dir, members)
        assets[top + "/"] = entry(name, archive, args.md5, True)

    manifest = {
        "version": args.version,
        "remoteVersionUrl": base + "version.manifest",
        "remoteManifestUrl": base + "project.manifest",
        "packageUrl": base + "assets/",
        "assets": assets,
    }
    text = json.dumps(manifest, indent=2, sort_keys=True) + "\n"
    with open(os.path.join(args.out, "project.manifest"), "w") as f:
        f.write(text)
    with open(os.path.join(args.out, "version.manifest"), "w") as f:
        f.write(json.dumps({"version": args.version}) + "\n")
    local = args.local or os.path.join(args.out, "local", "project.manifest")
    os.makedirs(os.path.dirname(os.path.abspath(local)), exist_ok=True)
    with open(local, "w") as f:
        f.write(text)
    print("published %s: %d assets in %s, local manifest %s" % (args.version, len(assets), args.out, local))
    return 0


if __name__ == "__main__":
    sys.exit(main())
