import { useEffect, useMemo, useState } from "react";
import { answerOnPage, queryBody } from "@/shared/http/body/hold-body";
import type { BodyAnswer, BodyQuery } from "@/shared/http/body/body-query";
import type { ResponseBody } from "@/shared/http/body/response-body";

export interface BodyAnswerView<Query extends BodyQuery> {
  /**
   * The answer; while a new query of the same body is under way, the last one answered, so a view
   * that grows or scrolls keeps what it shows; null before the first answer.
   */
  answer: BodyAnswer<Query> | null;
  /** Why the query failed, when it did. */
  failure: string | null;
}

interface Loaded<Query extends BodyQuery> {
  body: ResponseBody;
  key: string;
  answer: BodyAnswer<Query> | null;
  failure: string | null;
}

function failureText(failure: unknown): string {
  return failure instanceof Error && failure.message ? failure.message : "No se pudo preparar la vista.";
}

/** What a view draws of a body: at once for a body on the page, from the body worker otherwise. */
export function useBodyAnswer<Query extends BodyQuery>(body: ResponseBody, query: Query): BodyAnswerView<Query> {
  // The key stands for the query, which callers build afresh on every render.
  const key = JSON.stringify(query);
  const onPage = useMemo(
    () => (body.held === "page" ? answerOnPage(body, JSON.parse(key) as Query) : null),
    [body, key],
  );
  const [loaded, setLoaded] = useState<Loaded<Query> | null>(null);

  useEffect(() => {
    if (body.held === "page") return;
    let current = true;
    queryBody(body, JSON.parse(key) as Query).then(
      (answer) => current && setLoaded({ body, key, answer, failure: null }),
      (failure: unknown) => current && setLoaded({ body, key, answer: null, failure: failureText(failure) }),
    );
    return () => {
      current = false;
    };
  }, [body, key]);

  if (body.held === "page") return { answer: onPage, failure: null };
  if (loaded?.body !== body) return { answer: null, failure: null };
  return { answer: loaded.answer, failure: loaded.key === key ? loaded.failure : null };
}
