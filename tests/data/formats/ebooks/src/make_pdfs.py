#!/usr/bin/env python3
"""Writes layout.pdf and pictures.pdf into the current folder (reportlab)."""
from reportlab.lib.pagesizes import A4
from reportlab.pdfgen import canvas

WIDTH, HEIGHT = A4


def layout():
    c = canvas.Canvas("layout.pdf", pagesize=A4, invariant=1)
    c.setTitle("Layout Sample")
    c.setAuthor("Pat Writer")
    y = HEIGHT - 72
    c.setFont("Helvetica-Bold", 18)
    c.drawString(72, y, "Part 1")
    y -= 30
    c.setFont("Helvetica", 10)
    # Two paragraphs parted by a gap, then one with a first-line indent.
    for lines in (["Alpha line one of the first paragraph", "alpha line two of the first paragraph",
                   "alpha line three ends it."],
                  ["Beta line one of the second paragraph", "beta line two of the second paragraph",
                   "beta line three ends it."]):
        for line in lines:
            c.drawString(72, y, line)
            y -= 13
        y -= 10
    y += 10
    for x, line in ((90, "Gamma starts with an indent"), (72, "and goes on without a gap"),
                    (72, "to the end of the page")):
        c.drawString(x, y, line)
        y -= 13
    c.drawString(WIDTH / 2, 40, "1")
    c.showPage()
    c.setFont("Helvetica", 10)
    c.drawString(72, HEIGHT - 72, "where it continues and ends.")
    c.drawString(WIDTH / 2, 40, "2")
    c.showPage()
    c.save()


def pictures():
    c = canvas.Canvas("pictures.pdf", pagesize=A4, invariant=1)
    c.setTitle("Scanned")
    c.rect(72, 72, 200, 300, fill=1)
    c.showPage()
    c.save()


layout()
pictures()
