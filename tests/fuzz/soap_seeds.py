#!/usr/bin/env python3
"""Writes the soap_reply seeds: the replies of the stand-in ordering service.

    soap_seeds.py <source folder> <output folder>

The stand-in service is the project's own writer of the service's replies, so
its answers to one order run, and the fault and damaged forms it can inject,
are the seeds of the reply reader.
"""
import os
import shutil
import sys
import xml.etree.ElementTree as ElementTree


def main():
    source, out = sys.argv[1], sys.argv[2]
    sys.path.insert(0, os.path.join(source, "tools"))
    import stand_in_ordering as ordering

    service = ordering.Ordering.__new__(ordering.Ordering)
    with open(os.path.join(source, "resources/appconfig/builtin.xml"), "rb") as f:
        service.configuration = f.read().decode("utf-8")
    service.lock = ordering.threading.Lock()
    service.options = {"ftp-logon": ordering.FTP_USER, "ftp-password": ordering.FTP_PASSWORD,
                       "ftp-mode": "PASSIVE"}
    service.next_transaction = 4700
    service.orders = {"4701": [("1", "photo1.jpg")]}
    service.http_port, service.ftp_port = 8080, 2121
    service.root = os.path.join(out, ".scratch")

    def request(text):
        return ElementTree.fromstring(text)

    replies = {
        "BeginTransaction": service._BeginTransaction(request("<r/>"), None),
        "CreateOrder": service._CreateOrder(request(
            "<r><TransactionID>4701</TransactionID><OrderAsset ClientAssetID=\"1\">"
            "<UploadFile ClientFileName=\"photo1.jpg\"/></OrderAsset></r>"), None),
        "GetAssetInfo": service._GetAssetInfo(request(
            "<r><AssetInfo TransactionID=\"4701\" AssetFileName=\"photo1.jpg\"/></r>"), None),
        "CloseOrder": service._CloseOrder(request(
            "<r><TransactionID>4701</TransactionID><OrderAction Verb=\"COMMIT\"/></r>"), None),
        "EndTransaction": service._EndTransaction(request("<r/>"), None),
        "GetApplicationConfig": service._GetApplicationConfig(request("<r/>"), None),
        "RequestKey": service._RequestKey(request(
            "<r><TextCredentials LogonName=\"ada@example.org\"/></r>"), None),
        "fault": ordering._fault("REQUEST", "The request is not well-formed XML"),
        "hollow": ordering._result("CloseOrder", ""),
    }
    folder = os.path.join(out, "soap_reply", "seeds")
    os.makedirs(folder, exist_ok=True)
    for name, text in replies.items():
        with open(os.path.join(folder, name + ".xml"), "w", encoding="utf-8") as f:
            f.write(text)
    shutil.rmtree(service.root, ignore_errors=True)


if __name__ == "__main__":
    main()
