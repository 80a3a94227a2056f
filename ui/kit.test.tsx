import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { createRef } from "react";
import { Badge } from "./badge";
import { Button } from "./button";
import { Card, CardContent, CardTitle } from "./card";
import { cn } from "./cn";
import { Input } from "./input";
import { Label } from "./label";
import { Tabs, TabsContent, TabsList, TabsTrigger } from "./tabs";

describe("cn", () => {
  it.each([
    { inputs: ["a", "b"], expected: "a b" },
    { inputs: ["a", false, null, undefined, "", 0, "b"], expected: "a b" },
    { inputs: [["a", ["b"]], { c: true, d: false }], expected: "a b c" },
    { inputs: ["px-4 py-2", "px-2"], expected: "py-2 px-2" },
    { inputs: ["p-6 pt-0", "p-2"], expected: "p-2" },
    { inputs: ["bg-primary", "bg-muted/40"], expected: "bg-muted/40" },
    { inputs: ["text-sm text-muted-foreground", "text-foreground"], expected: "text-sm text-foreground" },
  ])("merges $inputs into $expected", ({ inputs, expected }) => {
    expect(cn(...inputs)).toBe(expected);
  });
});

describe("Button", () => {
  it("is the default variant at the default size without props", () => {
    render(<Button>Guardar</Button>);
    const button = screen.getByRole("button", { name: "Guardar" });
    expect(button).toHaveClass("bg-primary", "text-primary-foreground", "h-9", "px-4", "py-2");
  });

  it("lays its look onto the child with asChild instead of drawing a button", () => {
    render(
      <Button asChild variant="outline" size="sm">
        <a href="/login">Entrar</a>
      </Button>,
    );
    expect(screen.queryByRole("button")).not.toBeInTheDocument();
    const link = screen.getByRole("link", { name: "Entrar" });
    expect(link).toHaveClass("border", "border-border", "h-8", "text-xs");
    expect(link).toHaveAttribute("href", "/login");
  });

  it("lets the caller's padding and background replace its own", () => {
    render(<Button className="px-1 bg-secondary">Ir</Button>);
    const button = screen.getByRole("button", { name: "Ir" });
    expect(button).toHaveClass("px-1", "bg-secondary");
    expect(button).not.toHaveClass("px-4");
    expect(button).not.toHaveClass("bg-primary");
  });

  it("passes attributes and hands its element to a ref", async () => {
    const ref = createRef<HTMLButtonElement>();
    const onClick = vi.fn();
    render(
      <Button ref={ref} type="submit" onClick={onClick}>
        Enviar
      </Button>,
    );
    await userEvent.click(screen.getByRole("button", { name: "Enviar" }));
    expect(onClick).toHaveBeenCalledOnce();
    expect(ref.current).toBe(screen.getByRole("button", { name: "Enviar" }));
    expect(ref.current).toHaveAttribute("type", "submit");
  });
});

describe("form parts", () => {
  it("labels an input and forwards its props", () => {
    const ref = createRef<HTMLInputElement>();
    render(
      <>
        <Input id="email" type="email" ref={ref} className="h-12" disabled />
        <Label htmlFor="email">Correo</Label>
      </>,
    );
    const input = screen.getByLabelText("Correo");
    expect(input).toBe(ref.current);
    expect(input).toHaveAttribute("type", "email");
    expect(input).toBeDisabled();
    expect(input).toHaveClass("h-12");
    expect(input).not.toHaveClass("h-9");
  });
});

describe("Card and Badge", () => {
  it("draws a third-level title and merges a caller's padding", () => {
    render(
      <Card>
        <CardTitle>Equipo</CardTitle>
        <CardContent className="p-2">contenido</CardContent>
        <Badge className="bg-amber-500/10">Tuya</Badge>
      </Card>,
    );
    expect(screen.getByRole("heading", { level: 3, name: "Equipo" })).toBeInTheDocument();
    expect(screen.getByText("contenido")).toHaveClass("p-2");
    expect(screen.getByText("contenido")).not.toHaveClass("pt-0");
    expect(screen.getByText("Tuya")).toHaveClass("bg-amber-500/10");
    expect(screen.getByText("Tuya")).not.toHaveClass("bg-muted");
  });
});

describe("Tabs", () => {
  it("selects the trigger that the arrow keys move the focus onto", async () => {
    const user = userEvent.setup();
    render(
      <Tabs defaultValue="body">
        <TabsList>
          <TabsTrigger value="body">Cuerpo</TabsTrigger>
          <TabsTrigger value="headers">Cabeceras</TabsTrigger>
        </TabsList>
        <TabsContent value="body">vista del cuerpo</TabsContent>
        <TabsContent value="headers">vista de cabeceras</TabsContent>
      </Tabs>,
    );
    expect(screen.getByRole("tab", { name: "Cuerpo" })).toHaveAttribute("aria-selected", "true");
    await user.click(screen.getByRole("tab", { name: "Cuerpo" }));
    await user.keyboard("{ArrowRight}");
    const headers = screen.getByRole("tab", { name: "Cabeceras" });
    expect(headers).toHaveFocus();
    expect(headers).toHaveAttribute("aria-selected", "true");
    expect(screen.getByRole("tabpanel")).toHaveTextContent("vista de cabeceras");
  });
});
